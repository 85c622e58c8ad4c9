#pragma once

#include <QState>

class Controller;
class GradebookWindow;
class IPollingToolbar;
class IScreenshot;
class IStartWindow;
class IVoteSessionStack;
class LoanClicker;
class SettingsWidget;
class StateChartShown;
class TallyvoxSettings;
class VoteSessionStackExporter;
class VoteSessionStackProcess;

// The gradebook in front: entering it hides the start window and shows the
// gradebook window. Only those two collaborators are used. Main thread only.
class StateGradebookWinShown : public QState
{
    Q_OBJECT
public:
    StateGradebookWinShown(TallyvoxSettings *settings, Controller *controller,
                           IVoteSessionStack *stack, VoteSessionStackProcess *process,
                           VoteSessionStackExporter *exporter, IScreenshot *screenshot,
                           StateChartShown *chart, LoanClicker *loanClicker,
                           IStartWindow *startWindow, GradebookWindow *gradebook,
                           IPollingToolbar *toolbar, SettingsWidget *settingsWidget,
                           QState *parent = nullptr);

signals:
    void closeChartRequest();

protected:
    void onEntry(QEvent *event) override;

private:
    IStartWindow *m_startWindow;
    GradebookWindow *m_gradebook;
};
