#pragma once

#include "session/ivoteconstants.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

class ChartWebKit;
class CorrectAnswersDialog;
class IChartView;
class IRefreshTimer;
class IVoteEvents;
class IVoteSession;
class IVoteSessionStack;
class RefreshCoalescer;
class TallyvoxSettings;
class QCloseEvent;
namespace Ui {
class ChartContainer;
}

// The id of a poll in its class session: 1, 2, 3 ... ; 0 means none.
using VoteSessionID = unsigned int;

// The "Results Chart" window: one poll of the running class session at a
// time, with arrows and a question list to move between polls, the vote
// count, and the chart page below. Everything is read from the poll model;
// the page's requests (orientation, scrolling, precision, correct answers,
// comparison) are answered here and correct-answer and precision changes are
// reported upward. GUI thread only; vote events from other threads arrive
// queued, and refreshes caused by votes are coalesced (RefreshCoalescer).
class ChartContainer : public QDialog
{
    Q_OBJECT
public:
    // At most this many answers are on the page at once.
    static constexpr int kShownAnswers = 5;

    // showNow shows the window at once; useIndex with index picks the question
    // list entry shown first (otherwise the newest poll). view: the web view
    // for the chart (null when there is none).
    ChartContainer(IVoteSessionStack *stack, IVoteEvents *events, TallyvoxSettings *settings,
                   const bool &showNow, bool useIndex, int index, QWidget *parent = nullptr,
                   IChartView *view = nullptr);
    ~ChartContainer() override;

    void resetForNewVoteSession();
    void setPolling(const bool &polling);
    bool getPolling() const { return m_polling; }
    void setPrecision(unsigned int precision, unsigned int id);
    void setCorrectBin(QString key, unsigned int id);
    void unsetCorrectBin(QString key, unsigned int id);
    void nextAnswerSelectionRequest();
    // Selects entry index of the question list and shows that poll.
    void setCurrentQuestionListIndex(int index);
    int getCurrentQuestionListIndex() const;

    // The poll shown, or null; resolved through the stack, so a poll deleted
    // with its class session is never reached.
    IVoteSession *getDisplayedSession() const;
    VoteSessionID getDisplayedSessionId() const { return m_displayedSessionId; }
    int getFirstShownIndex() const { return m_firstShownIndex; }
    ChartWebKit *getChart() const { return m_chart; }
    CorrectAnswersDialog *getCorrectAnswersDialog() const { return m_correctAnswersDialog; }
    // Replaces the timer that spaces refreshes caused by votes (tests).
    void setRefreshTimer(IRefreshTimer *timer);

signals:
    void compareRequest();
    void recomputePrecision(int numPrecision, VoteSessionID questionID);
    void correctAnswerSignal(QString key, VoteSessionID numQuestion, bool set);
    void windowClosed();

public slots:
    void updateGUI();
    void correctAnswerSlot(QString key);
    void init();
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window like its close button, so the chart state follows.
    void reject() override;
    void prevClicked();
    void nextClicked();
    void changedQuestionSlot(int index);
    void correctAnswerDialogSlot();
    void clearAnswersSlot();
    void precisionChangeRequest(int numPrecision);
    void verticalRequest();
    void horizontalRequest();
    void histogramRequest();
    void scrollDownRequest();
    void scrollUpRequest();
    void dragScrollDownRequest(int index);
    void dragScrollUpRequest(int index);
    void dragStopScrollRequest();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showDisplayedSession(bool fromArrows);
    void updateChart(int start);
    void setCorrect(IVoteSession *session, const QString &key, bool set);

private slots:
    void voteReceived();

private:

    Ui::ChartContainer *ui;
    ChartWebKit *m_chart; // child widget
    CorrectAnswersDialog *m_correctAnswersDialog = nullptr;
    IVoteSessionStack *m_stack;
    IVoteEvents *m_events;
    TallyvoxSettings *m_settings;
    VoteSessionID m_displayedSessionId = 0;
    bool m_hasDisplayedSession = false;
    int m_firstShownIndex = 0;
    int m_lastDragDown = -1;
    int m_lastDragUp = -1;
    bool m_polling = false;
    std::unique_ptr<RefreshCoalescer> m_voteRefresh;
};
