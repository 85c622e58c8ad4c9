#pragma once

#include <QWidget>

class IToolbarStyleSwitch;
class QRegExpValidator;
class TallyvoxSettings;
namespace Ui {
class PollingPage;
}

// The "Polling" tab: the toolbar's size and location, and the poll timer
// (count up without end, or count down from a chosen time). Saving re-styles
// the toolbar at once. Main thread only.
class PollingPage : public QWidget
{
    Q_OBJECT
public:
    // toolbar may be null (no toolbar to re-style).
    PollingPage(TallyvoxSettings *settings, IToolbarStyleSwitch *toolbar, QWidget *parent = nullptr);
    ~PollingPage() override;

    void retrieveSettings();
    void saveSettings();

public slots:
    // Puts the toolbar back to its default place at once, without Save.
    void resetClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    QRegExpValidator *m_timerValidator;
    TallyvoxSettings *m_settings;
    IToolbarStyleSwitch *m_toolbar;
    Ui::PollingPage *ui;
};
