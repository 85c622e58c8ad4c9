#pragma once

#include <QWidget>

class QButtonGroup;
class TallyvoxSettings;
namespace Ui {
class BaseDisplayPage;
}

// The "Base Display" tab: what the base station's two-line display shows of
// the responses while a poll runs, for multiple-choice, numeric and
// short-answer polls. Main thread only.
class BaseDisplayPage : public QWidget
{
    Q_OBJECT
public:
    BaseDisplayPage(TallyvoxSettings *settings, QWidget *parent = nullptr);
    ~BaseDisplayPage() override;

    void retrieveSettings();
    void saveSettings();
    // The page's own choices, shown when it has no store.
    void setDefaultValues();

public slots:
    // The alternation period is usable only with the alternating display.
    void showMcDetail(bool flag);

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::BaseDisplayPage *ui;
    TallyvoxSettings *m_settings;
    QButtonGroup *m_mc = nullptr;
    QButtonGroup *m_num = nullptr;
    QButtonGroup *m_alpha = nullptr;
};
