#pragma once

#include <QWidget>

class TallyvoxSettings;
namespace Ui {
class ResultsPage;
}

// The "Results" tab: how poll results are charted (colour, numeric bar chart
// or histogram with their precision, bins and mean, short-answer precision).
// A change applies to polls started after it. Main thread only.
class ResultsPage : public QWidget
{
    Q_OBJECT
public:
    ResultsPage(TallyvoxSettings *settings, QWidget *parent = nullptr);
    ~ResultsPage() override;

    void retrieveSettings();
    void saveSettings();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::ResultsPage *ui;
    TallyvoxSettings *m_settings;
};
