#pragma once

#include <QWidget>

class ActionList;
class IDesignStyle;
class TallyvoxLite;

namespace Ui {
class LeftBar;
}

// The toolbar's left strip with its close and minimise buttons, which emit
// the registry's actions 16 and 11. Both are off while a poll runs. Main
// thread only.
class LeftBar : public QWidget
{
    Q_OBJECT
public:
    // None of the pointers is owned; all may be null.
    LeftBar(ActionList *actions, IDesignStyle *style, TallyvoxLite *toolbar, QWidget *parent = nullptr);
    ~LeftBar() override;

    void setPolling(bool polling);
    // Checked minimise button (the style sheet then shows "maximise").
    void setMinimized(bool minimized);

    void switchNormalStyle();
    void switchSmallStyle();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyToolTips();

    Ui::LeftBar *ui;
    ActionList *m_actions;
    IDesignStyle *m_style;
    TallyvoxLite *m_toolbar;
};
