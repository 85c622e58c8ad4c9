/*
 * Shows one poll question of the session stack as a chart, with a list and two arrows to move
 * between questions. The displayed question is kept as an id, and list entry i stands for id i +
 * 1; the methods that move between questions keep list, arrows and id in step. Votes reach
 * updateGUI() through the coalescer, and updateGUI() has updateChart() send either histogram data
 * or a window of answers to the chart widget. Requests made on the chart come back as signals;
 * changes of chart type and scrolling end in a redraw.
 */
#include "charts/chartcontainer.h"

#include "charts/chartwebkit.h"
#include "charts/correctanswersdialog.h"
#include "session/histogramdata.h"
#include "charts/refreshcoalescer.h"
#include "session/ivoteevents.h"
#include "session/ivotesession.h"
#include "session/ivotesessionstack.h"
#include "session/totalanswers.h"
#include "settings/tallyvoxsettings.h"
#include "ui_chartcontainer.h"

#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QSignalBlocker>
#include <QStyle>

namespace {
// The style's arrow stands in when the application's icon is not built in.
QIcon arrowIcon(const QString &resource, QStyle::StandardPixmap fallback, QStyle *style)
{
    return QFile::exists(resource) ? QIcon(resource) : style->standardIcon(fallback);
}
} // namespace

ChartContainer::ChartContainer(IVoteSessionStack *stack, IVoteEvents *events, TallyvoxSettings *settings,
                               const bool &showNow, bool useIndex, int index, QWidget *parent,
                               IChartView *view)
    : QDialog(parent),
      ui(new Ui::ChartContainer),
      m_stack(stack),
      m_events(events),
      m_settings(settings),
      m_voteRefresh(new RefreshCoalescer([this]() { updateGUI(); }))
{
    // Poll ids travel in signals that may be queued or spied on.
    qRegisterMetaType<VoteSessionID>("VoteSessionID");
    setAttribute(Qt::WA_ShowWithoutActivating);
    ui->setupUi(this);
    m_chart = new ChartWebKit(this, view);
    ui->verticalLayout->insertWidget(1, m_chart);
    setWindowTitle(tr("Results Chart"));
    // Has to come before show(): changing the window flags of a visible widget hides it.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowCloseButtonHint);
    QFont labelFont = font();
    // A font set in pixels reports a point size of -1; adding 3 would make it a 2 point font, so
    // such a font is left as it is.
    if (labelFont.pointSizeF() > 0)
        labelFont.setPointSizeF(labelFont.pointSizeF() + 3);
    ui->votesLabel->setFont(labelFont);
    ui->verticalLayout->setSpacing(0);
    setMinimumSize(430, 370);
    setMaximumSize(1180, 645);
    move(600, 360);
    resize(430, 370);

    ui->prevButton->setEnabled(false);
    ui->nextButton->setEnabled(false);
    ui->prevButton->setIcon(
        arrowIcon(QStringLiteral(":/resources/Icons/left_arrow.svg"), QStyle::SP_ArrowLeft, style()));
    ui->nextButton->setIcon(
        arrowIcon(QStringLiteral(":/resources/Icons/right_arrow.svg"), QStyle::SP_ArrowRight, style()));

    connect(ui->nextButton, &QPushButton::clicked, this, &ChartContainer::nextClicked);
    connect(ui->prevButton, &QPushButton::clicked, this, &ChartContainer::prevClicked);
    // activated comes only from a choice by the user, so the setCurrentIndex() calls in this class
    // do not run the slot.
    connect(ui->questionList, QOverload<int>::of(&QComboBox::activated), this,
            &ChartContainer::changedQuestionSlot);
    // The events object is the Qt one (VoteEventsQt); votes may be reported on
    // a base thread, and the connection is then queued.
    if (auto *voteSignals = dynamic_cast<QObject *>(m_events))
        connect(voteSignals, SIGNAL(voteAnswerReceivedSignal()), this, SLOT(voteReceived()));
    connect(m_chart, &ChartWebKit::compareClickedSignal, this, &ChartContainer::compareRequest);
    connect(m_chart, &ChartWebKit::precisionClickedSignal, this, &ChartContainer::precisionChangeRequest);
    // The signal is overloaded: with a key it toggles that answer, without one it opens the dialog
    // for the correct answers.
    connect(m_chart, QOverload<QString>::of(&ChartWebKit::correctAnswerSignal), this,
            &ChartContainer::correctAnswerSlot);
    connect(m_chart, &ChartWebKit::clearAnswersSignal, this, &ChartContainer::clearAnswersSlot);
    connect(m_chart, QOverload<>::of(&ChartWebKit::correctAnswerSignal), this,
            &ChartContainer::correctAnswerDialogSlot);
    connect(m_chart, &ChartWebKit::readySignal, this, &ChartContainer::init);
    connect(m_chart, &ChartWebKit::verticalChartSignal, this, &ChartContainer::verticalRequest);
    connect(m_chart, &ChartWebKit::horizontalChartSignal, this, &ChartContainer::horizontalRequest);
    connect(m_chart, &ChartWebKit::histogramChartSignal, this, &ChartContainer::histogramRequest);
    connect(m_chart, &ChartWebKit::scrollDownSignal, this, &ChartContainer::scrollDownRequest);
    connect(m_chart, &ChartWebKit::scrollUpSignal, this, &ChartContainer::scrollUpRequest);
    connect(m_chart, &ChartWebKit::dragScrollDownSignal, this, &ChartContainer::dragScrollDownRequest);
    connect(m_chart, &ChartWebKit::dragScrollUpSignal, this, &ChartContainer::dragScrollUpRequest);
    connect(m_chart, &ChartWebKit::dragStopScrollSignal, this, &ChartContainer::dragStopScrollRequest);

    if (showNow)
        show();

    const VoteSessionID last = m_stack ? m_stack->getLastVoteSessionID() : 0;
    if (m_stack && m_stack->hasCurrentVoteSession() && last != 0) {
        for (VoteSessionID id = 1; id <= last; ++id)
            ui->questionList->addItem(tr("Question %1").arg(id));
        // With five polls and no index given, entry is 4, which is question 5, the newest.
        const int entry = useIndex ? index : int(last) - 1;
        {
            const QSignalBlocker blocker(ui->questionList);
            ui->questionList->setCurrentIndex(entry);
        }
        changedQuestionSlot(entry);
    }
}

ChartContainer::~ChartContainer()
{
    delete m_correctAnswersDialog;
    delete ui;
}

void ChartContainer::setRefreshTimer(IRefreshTimer *timer)
{
    m_voteRefresh->setTimer(timer);
}

// Looks the session up by id on each call, so no session pointer is kept between events. Callers
// must be ready for null, which is the result before a question is chosen.
IVoteSession *ChartContainer::getDisplayedSession() const
{
    if (!m_hasDisplayedSession || !m_stack)
        return nullptr;
    return m_stack->pointToSession(m_displayedSessionId);
}

// Only asks for a refresh; the coalescer calls updateGUI(), so a burst of votes need not redraw
// the chart once per vote.
void ChartContainer::voteReceived()
{
    m_voteRefresh->request();
}

// Makes the question at this list index the displayed one. An index of -1 (nothing selected) or an
// id the stack does not know leaves the display as it was.
void ChartContainer::changedQuestionSlot(int index)
{
    if (!m_stack || !m_stack->hasCurrentVoteSession() || index < 0)
        return;
    const VoteSessionID id = VoteSessionID(index) + 1;
    if (!m_stack->pointToSession(id))
        return;
    m_displayedSessionId = id;
    m_hasDisplayedSession = true;
    const VoteSessionID last = m_stack->getLastVoteSessionID();
    // With three polls, id 1 enables only the next arrow, id 2 both, and id 3 only the previous
    // one. A single poll has nowhere to go, so both are off.
    if (last <= 1) {
        ui->prevButton->setEnabled(false);
        ui->nextButton->setEnabled(false);
    } else if (id >= last) {
        ui->nextButton->setEnabled(false);
        ui->prevButton->setEnabled(true);
    } else {
        ui->nextButton->setEnabled(true);
        ui->prevButton->setEnabled(id != 1);
    }
    showDisplayedSession(false);
}

// Steps back by id and then has the list follow. Going from 2 to 1 turns this arrow off, and the
// next arrow comes on because a later question now exists.
void ChartContainer::prevClicked()
{
    if (m_stack && m_stack->hasCurrentVoteSession() && m_hasDisplayedSession && m_displayedSessionId >= 2) {
        --m_displayedSessionId;
        if (m_displayedSessionId == 1)
            ui->prevButton->setEnabled(false);
        ui->nextButton->setEnabled(true);
    }
    showDisplayedSession(true);
}

// Mirror of prevClicked(): the last id is read from the stack at the click, so polls added since
// the previous move are reachable.
void ChartContainer::nextClicked()
{
    if (m_stack && m_stack->hasCurrentVoteSession() && m_hasDisplayedSession
        && m_displayedSessionId < m_stack->getLastVoteSessionID()) {
        ++m_displayedSessionId;
        if (m_displayedSessionId == m_stack->getLastVoteSessionID())
            ui->nextButton->setEnabled(false);
        ui->prevButton->setEnabled(true);
    }
    showDisplayedSession(true);
}

// Loads the displayed session into the chart. The chart is reset to the session's mode first, then
// gets its correct answers and precision, and the values follow through updateGUI(). fromArrows is
// true when the list does not yet show the new question and has to be moved.
void ChartContainer::showDisplayedSession(bool fromArrows)
{
    if (IVoteSession *session = getDisplayedSession()) {
        m_chart->resetChart(session->getVoteMode(), session->isChartTypeNotHisto());
        m_chart->loadCorrectAnswers(session->getCorrectAnswers());
        m_chart->loadPrecision(session->getPrecision());
    }
    if (fromArrows && m_stack && m_stack->hasCurrentVoteSession() && m_hasDisplayedSession) {
        const QSignalBlocker blocker(ui->questionList);
        ui->questionList->setCurrentIndex(int(m_displayedSessionId) - 1);
    }
    updateGUI();
}

// Selects a question from code. Setting the index does not emit activated, so the slot is called
// directly to switch the chart as well.
void ChartContainer::setCurrentQuestionListIndex(int index)
{
    {
        const QSignalBlocker blocker(ui->questionList);
        ui->questionList->setCurrentIndex(index);
    }
    changedQuestionSlot(index);
}

int ChartContainer::getCurrentQuestionListIndex() const
{
    return ui->questionList->currentIndex();
}

// Runs when the chart reports that it is ready. The marks and the precision are loaded after the
// chart's own init(). With no session to show, the displayed flag is dropped, so later requests
// find null instead of an old id.
void ChartContainer::init()
{
    m_chart->init();
    IVoteSession *session = getDisplayedSession();
    if (m_stack && m_stack->hasCurrentVoteSession() && session) {
        m_chart->loadCorrectAnswers(session->getCorrectAnswers());
        m_chart->loadPrecision(session->getPrecision());
    } else {
        m_hasDisplayedSession = false;
    }
    updateGUI();
}

// Refreshes the vote count and the chart from the tally, and leaves both untouched when no session
// is displayed. The window of answers starts again at the first one.
void ChartContainer::updateGUI()
{
    if (!m_stack || !m_stack->hasCurrentVoteSession())
        return;
    IVoteSession *session = getDisplayedSession();
    if (!session)
        return;
    TotalAnswers *tally = session->ptrTotalAnswers();
    const int votes = tally ? tally->getTotalNumberOfVotes() : 0;
    ui->votesLabel->setText(tr("Votes: %n", "", votes));
    updateChart(0);
}

// Sends the displayed tally to the chart. start is the wished index of the first visible answer;
// the index really used is stored in m_firstShownIndex, which the scroll requests count from.
// Without a session or tally an empty set of answers is sent.
void ChartContainer::updateChart(int start)
{
    m_chart->setColor(m_settings ? m_settings->getChartColor() : true);
    IVoteSession *session =
        m_stack && m_stack->hasCurrentVoteSession() ? getDisplayedSession() : nullptr;
    TotalAnswers *tally = session ? session->ptrTotalAnswers() : nullptr;
    // Clamped before the cast, since a negative total would turn into a huge unsigned number.
    const unsigned int shownTotal = tally ? unsigned(qMax(tally->getVisualizedTotalVotes(), 0)) : 0;

    // A histogram is sent whole, so the window of answers and m_firstShownIndex play no part in
    // it.
    if (session && !session->isChartTypeNotHisto()) {
        if (tally && tally->refHistogramData())
            m_chart->updateHistogramData(tally->refHistogramData()->getHistogramDataJSON(), shownTotal);
        return;
    }

    const QMap<QString, int> answers = tally ? tally->getVisualizedDataSource() : QMap<QString, int>();
    const int count = answers.size();
    // Measured over all answers, not only the visible ones, so scrolling alone does not change it.
    int longest = 0;
    for (auto it = answers.constBegin(); it != answers.constEnd(); ++it)
        longest = qMax(longest, it.key().size());

    // Keeps the window full and inside the list. If kShownAnswers were 10, 12 answers with start 5
    // would give 2, showing indexes 2 to 11, and 8 answers would give 0.
    if (count <= kShownAnswers)
        m_firstShownIndex = 0;
    else if (start + kShownAnswers > count)
        m_firstShownIndex = count - kShownAnswers;
    else
        m_firstShownIndex = qMax(start, 0);

    QMap<QString, int> shown;
    int position = 0;
    for (auto it = answers.constBegin(); it != answers.constEnd(); ++it, ++position) {
        if (position >= m_firstShownIndex && position < m_firstShownIndex + kShownAnswers)
            shown.insert(it.key(), it.value());
    }
    m_chart->updateValues(shown, shownTotal, unsigned(m_firstShownIndex), count, longest);
}

// Changes the mark in the session and announces it. The signal carries the displayed id, so
// session must be the displayed one. The chart's own bins are marked through setCorrectBin() and
// unsetCorrectBin(), not here.
void ChartContainer::setCorrect(IVoteSession *session, const QString &key, bool set)
{
    if (set)
        session->setCorrectAnswer(key);
    else
        session->unsetCorrectAnswer(key);
    emit correctAnswerSignal(key, m_displayedSessionId, set);
}

// Toggles one answer. Anonymous sessions take no correct answers from the chart.
void ChartContainer::correctAnswerSlot(QString key)
{
    IVoteSession *session = getDisplayedSession();
    if (!session || session->isAnonymous())
        return;
    if (session->isACorrectAnswer(key)) {
        setCorrect(session, key, false);
        return;
    }
    // In this mode a new correct answer replaces the old ones: with A marked, choosing C announces
    // A as unset and then C as set.
    if (session->getVoteMode() == IVoteConstants::MultipleChoice) {
        const QStringList current = session->getCorrectAnswers();
        for (const QString &answer : current)
            setCorrect(session, answer, false);
    }
    setCorrect(session, key, true);
}

void ChartContainer::clearAnswersSlot()
{
    IVoteSession *session = getDisplayedSession();
    if (!session)
        return;
    // The loop runs over a copy of the list, because setCorrect() changes the session's own
    // answers on the way.
    const QStringList current = session->getCorrectAnswers();
    for (const QString &answer : current)
        setCorrect(session, answer, false);
}

// Opens a new dialog on the displayed session and blocks in exec() until it is closed. The dialog
// object stays until the next request or the destructor deletes it.
void ChartContainer::correctAnswerDialogSlot()
{
    IVoteSession *session = getDisplayedSession();
    if (!session)
        return;
    auto *dialog = new CorrectAnswersDialog(session, this);
    delete m_correctAnswersDialog;
    m_correctAnswersDialog = dialog;
    m_correctAnswersDialog->exec();
}

// The id check keeps a mark meant for another question off the chart now on screen.
void ChartContainer::setCorrectBin(QString key, unsigned int id)
{
    if (getDisplayedSession() && id == m_displayedSessionId)
        m_chart->setCorrectBin(key);
}

void ChartContainer::unsetCorrectBin(QString key, unsigned int id)
{
    if (getDisplayedSession() && id == m_displayedSessionId)
        m_chart->unsetCorrectBin(key);
}

// Moves the correct answer one step along the chart's keys. With A, B and C, repeated calls go
// from none to A, B, C and back to none. When several answers are marked, the call clears them
// all, and the next one starts at the first key.
void ChartContainer::nextAnswerSelectionRequest()
{
    IVoteSession *session = getDisplayedSession();
    TotalAnswers *tally = session ? session->ptrTotalAnswers() : nullptr;
    if (!tally)
        return;
    const QStringList keys = tally->getVisualizedDataSource().keys();
    if (keys.isEmpty())
        return;
    const QStringList correct = session->getCorrectAnswers();
    if (correct.isEmpty()) {
        setCorrect(session, keys.first(), true);
    } else if (correct.size() == 1) {
        setCorrect(session, correct.first(), false);
        // An answer that is not on the chart (say "Other", or a renamed bin)
        // counts as before the first key, so the command goes on from there.
        const int position = keys.indexOf(correct.first());
        if (position + 1 < keys.size())
            setCorrect(session, keys.at(position + 1), true);
    } else {
        for (const QString &answer : correct)
            setCorrect(session, answer, false);
    }
}

// Does not touch the chart: the request leaves as a signal with the question's id, and the chart's
// precision changes through setPrecision().
void ChartContainer::precisionChangeRequest(int numPrecision)
{
    if (getDisplayedSession() && m_displayedSessionId != 0)
        emit recomputePrecision(numPrecision, m_displayedSessionId);
}

void ChartContainer::setPrecision(unsigned int precision, unsigned int id)
{
    if (getDisplayedSession() && id == m_displayedSessionId)
        m_chart->loadPrecision(precision);
}

// Clears the session's histogram choice first, because the updateGUI() at the end picks the kind
// of data from it.
void ChartContainer::verticalRequest()
{
    if (IVoteSession *session = getDisplayedSession())
        session->setChartTypeNotHisto(true);
    m_chart->reInitVertical();
    updateGUI();
}

// A numeric question may be leaving its histogram, so the session's flag and the chart are
// switched together. In other modes only the chart's layout changes.
void ChartContainer::horizontalRequest()
{
    IVoteSession *session = getDisplayedSession();
    if (session && session->getVoteMode() == IVoteConstants::Numeric) {
        session->setChartTypeNotHisto(true);
        m_chart->resetChart(IVoteConstants::Numeric, true);
    } else {
        m_chart->reInitHorizontal();
    }
    updateGUI();
}

// Only numeric sessions are flagged as histograms. For the others the flag stays, so updateChart()
// goes on choosing by the old value.
void ChartContainer::histogramRequest()
{
    IVoteSession *session = getDisplayedSession();
    if (session && session->getVoteMode() == IVoteConstants::Numeric) {
        session->setChartTypeNotHisto(false);
        m_chart->resetChart(IVoteConstants::Numeric, false);
    } else {
        m_chart->reInitHistogramHorizontal();
    }
    updateGUI();
}

// May step one past the end; updateChart() pulls the index back to the last full window, so
// scrolling at the bottom changes nothing.
void ChartContainer::scrollDownRequest()
{
    ++m_firstShownIndex;
    m_chart->setScrollDirection(QStringLiteral("F"));
    updateChart(m_firstShownIndex);
}

// Stops at 0, the first answer. The direction is set before the values so that the chart has it
// when they arrive.
void ChartContainer::scrollUpRequest()
{
    if (m_firstShownIndex > 0)
        --m_firstShownIndex;
    m_chart->setScrollDirection(QStringLiteral("B"));
    updateChart(m_firstShownIndex);
}

// Turns a drag position into single scroll steps by comparing it with the last one: after 3, a 4
// scrolls down, a 2 scrolls up and another 3 does nothing. A jump from 3 to 6 is still one step.
void ChartContainer::dragScrollDownRequest(int index)
{
    if (index > m_lastDragDown) {
        m_lastDragDown = index;
        scrollDownRequest();
    } else if (index < m_lastDragDown) {
        m_lastDragDown = index;
        scrollUpRequest();
    }
}

// The same comparison with the directions swapped: a growing index scrolls up. It has its own last
// position, so the two drags do not disturb each other.
void ChartContainer::dragScrollUpRequest(int index)
{
    if (index > m_lastDragUp) {
        m_lastDragUp = index;
        scrollUpRequest();
    } else if (index < m_lastDragUp) {
        m_lastDragUp = index;
        scrollDownRequest();
    }
}

// After the reset to -1, an index of 0 or more counts as growth, so the next drag scrolls at its
// first report.
void ChartContainer::dragStopScrollRequest()
{
    m_lastDragDown = -1;
    m_lastDragUp = -1;
}

// Call once per new poll, after the stack has made it current. One entry is appended each time,
// and a second call for the same poll would break the match between list index and id - 1. The
// chart is reset to the poll's mode, but no values are sent yet.
void ChartContainer::resetForNewVoteSession()
{
    IVoteSession *current = m_stack ? m_stack->getCurrentVoteSession() : nullptr;
    m_hasDisplayedSession = current != nullptr;
    m_displayedSessionId = current ? current->getVoteSessionID() : 0;
    ui->questionList->addItem(tr("Question %1").arg(m_displayedSessionId));
    if (m_stack && m_stack->hasCurrentVoteSession()) {
        const QSignalBlocker blocker(ui->questionList);
        ui->questionList->setCurrentIndex(int(m_displayedSessionId) - 1);
    }
    if (current)
        m_chart->resetChart(current->getVoteMode(), current->isChartTypeNotHisto());
}

// Locks the list and both arrows while a poll runs, so the user cannot move to another question
// with them. Afterwards the previous arrow returns only if there is an earlier question, that is
// from id 2 on.
void ChartContainer::setPolling(const bool &polling)
{
    m_polling = polling;
    if (polling) {
        ui->questionList->setEnabled(false);
        ui->prevButton->setEnabled(false);
        ui->nextButton->setEnabled(false);
        return;
    }
    ui->questionList->setEnabled(true);
    if (!m_stack || !m_stack->hasCurrentVoteSession())
        ui->prevButton->setEnabled(false);
    else if (m_displayedSessionId >= 2)
        ui->prevButton->setEnabled(true);
}

// Must not pass the event to QDialog::closeEvent(), which calls reject() on a visible dialog and
// would lead back here through close().
void ChartContainer::closeEvent(QCloseEvent *event)
{
    emit windowClosed();
    event->accept();
}

// Escape ends in reject(), which by default hides the dialog without a close event; going through
// close() makes windowClosed go out in that case too.
void ChartContainer::reject()
{
    close();
}

void ChartContainer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
