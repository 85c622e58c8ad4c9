/*
 * Displays the running poll's time and vote count without measuring either.
 * refreshUiOnStartVotes() resets the count, shows the widget and starts a repeating timer that
 * copies the vote timer's text to the label; refreshUiOnStopVotes() hides it and ends the copying.
 * Counts arrive from outside through setTotalVoteNumberLabel(), and the time buttons only pass
 * clicks on to registry actions.
 */
#include "toolbar/pollingvotestatewidget.h"

#include "app/actionlist.h"
#include "app/votetimer.h"
#include "ui_pollingvotestatewidget.h"

#include <QAction>
#include <QTimer>

namespace {
// Only the display depends on this interval: the time itself is read from the vote timer, so a
// late tick delays the label but adds no error.
const int kRefreshIntervalMs = 100;
}

PollingVoteStateWidget::PollingVoteStateWidget(ActionList *actions, VoteTimer *voteTimer,
                                               IDesignStyle *style, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::PollingVoteStateWidget)
    , m_actions(actions)
    , m_voteTimer(voteTimer)
    , m_style(style)
    , m_refreshTimer(new QTimer(this))
{
    ui->setupUi(this);
    ui->timerLabel->setText(QStringLiteral("00:00"));
    QAction *increase = actions ? actions->actions.value(ActionList::IncreaseTimer) : nullptr;
    QAction *decrease = actions ? actions->actions.value(ActionList::DecreaseTimer) : nullptr;
    if (increase)
        ui->whiteFrame->addAction(increase);
    if (decrease)
        ui->whiteFrame->addAction(decrease);
    setTotalVoteNumberLabel(0);
    hide();
    ui->addTimeButton->setEnabled(true);
    ui->subtractTimeButton->setEnabled(true);

    connect(m_refreshTimer, &QTimer::timeout, this, &PollingVoteStateWidget::refreshLcd);
    // The buttons only ask; the vote timer changes the time.
    if (increase)
        connect(ui->addTimeButton, SIGNAL(clicked()), increase, SIGNAL(triggered()), Qt::QueuedConnection);
    // Queued like the increase button: triggered() is emitted from the event loop, after the
    // button has finished handling its click.
    if (decrease)
        connect(ui->subtractTimeButton, SIGNAL(clicked()), decrease, SIGNAL(triggered()), Qt::QueuedConnection);
}

PollingVoteStateWidget::~PollingVoteStateWidget()
{
    delete ui;
}

QString PollingVoteStateWidget::voteCountText(int count)
{
    // The field width of 4 pads with spaces on the left and never cuts: 7 becomes three spaces and
    // "7", 12345 stays "12345".
    return QStringLiteral("%1").arg(count, 4);
}

void PollingVoteStateWidget::setTotalVoteNumberLabel(const int &count)
{
    ui->totalVoteNumberLabel->setText(voteCountText(count));
}

void PollingVoteStateWidget::refreshUiOnStartVotes()
{
    setTotalVoteNumberLabel(0);
    ui->addTimeButton->setEnabled(true);
    ui->subtractTimeButton->setEnabled(true);
    // Time can be added or taken only from a countdown.
    const bool countdown = m_voteTimer && m_voteTimer->getTimerMode() != 0;
    // Without a vote timer, or in mode 0, both buttons are hidden.
    ui->addTimeButton->setVisible(countdown);
    ui->subtractTimeButton->setVisible(countdown);
    show();
    m_refreshTimer->start(kRefreshIntervalMs);
    // The first tick comes only after the interval, so refresh now; otherwise the previous text
    // would show briefly.
    refreshLcd();
}

void PollingVoteStateWidget::refreshLcd()
{
    if (m_voteTimer)
        ui->timerLabel->setText(m_voteTimer->getTimeString());
}

void PollingVoteStateWidget::refreshUiOnStopVotes()
{
    ui->addTimeButton->setEnabled(false);
    ui->subtractTimeButton->setEnabled(false);
    hide();
    m_refreshTimer->stop();
}

void PollingVoteStateWidget::switchNormalStyle()
{
    // Left to right the parts must not overlap: time 3 to 83, buttons 86 to 98, count 101 to 171,
    // inside a frame 175 wide. The two 12-pixel buttons stack to the labels' height of 24.
    setFixedSize(186, 48);
    ui->whiteFrame->setGeometry(0, 4, 175, 40);
    ui->addTimeButton->setFixedSize(12, 12);
    ui->addTimeButton->move(86, 12);
    ui->subtractTimeButton->setFixedSize(12, 12);
    ui->subtractTimeButton->move(86, 24);
    ui->timerLabel->setFixedSize(80, 24);
    ui->timerLabel->move(3, 12);
    ui->totalVoteNumberLabel->setFixedSize(70, 24);
    ui->totalVoteNumberLabel->move(101, 12);
}

void PollingVoteStateWidget::switchSmallStyle()
{
    // About three quarters of the normal size: time 3 to 63, buttons 65 to 74, count 75 to 130, in
    // a frame 132 wide.
    setFixedSize(140, 36);
    ui->whiteFrame->setGeometry(0, 3, 132, 30);
    ui->addTimeButton->setFixedSize(9, 9);
    ui->addTimeButton->move(65, 9);
    ui->subtractTimeButton->setFixedSize(9, 9);
    ui->subtractTimeButton->move(65, 18);
    ui->timerLabel->setFixedSize(60, 18);
    ui->timerLabel->move(3, 9);
    ui->totalVoteNumberLabel->setFixedSize(55, 18);
    ui->totalVoteNumberLabel->move(75, 9);
}

void PollingVoteStateWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The form's texts include the sample count and time; keep what is shown.
        const QString count = ui->totalVoteNumberLabel->text();
        const QString time = ui->timerLabel->text();
        ui->retranslateUi(this);
        ui->totalVoteNumberLabel->setText(count);
        ui->timerLabel->setText(time);
    }
    QWidget::changeEvent(event);
}
