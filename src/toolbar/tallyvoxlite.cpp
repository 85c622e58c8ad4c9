/*
 * Assembles the toolbar window and turns a layout code into the set of child widgets on view. The
 * code is kept in m_layoutCode, so setMinimized can apply the same layout again and changeEvent
 * can translate its status line. m_returnPosition ties the moves together: poll start, dragging
 * and placement record it, and the ready layout moves the window back to it. Votes take a separate
 * path, from newVoteReceived through the coalescer to showVoteCount. The polling layout does not
 * choose a page of the main stack, so the ready layout has to come before it.
 */
#include "toolbar/tallyvoxlite.h"

#include "base/voteeventsqtsignals.h"
#include "session/ivoteevents.h"
#include "charts/refreshcoalescer.h"
#include "session/ivotesession.h"
#include "session/ivotesessionstack.h"
#include "session/totalanswers.h"
#include "settings/tallyvoxsettings.h"
#include "toolbar/idesignstyle.h"
#include "toolbar/leftbar.h"
#include "toolbar/pollingstoppedstatewidget.h"
#include "toolbar/pollingvotestatewidget.h"
#include "toolbar/qtalwaysontop.h"
#include "toolbar/statuswidget.h"
#include "toolbar/stylewhite.h"
#include "toolbar/toolbarplacement.h"
#include "toolbar/votecontrolwidget.h"
#include "ui_tallyvoxlite.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>

// The refresh lambda uses m_pollingPanel, which exists only once the body has created it. The vote
// signal that sets off a refresh is therefore connected last.
TallyvoxLite::TallyvoxLite(QApplication *application, IVoteSessionStack *sessionStack,
                           SessionsParameters *parameters, TallyvoxSettings *settings, ActionList *actions,
                           VoteTimer *voteTimer, BaseManagementEventsQt *baseEvents, IDesignStyle *style,
                           QWidget *parent)
    : QDialog(parent)
    , m_voteControl(new VoteControlWidget(parameters, settings, actions, baseEvents, style, this))
    , m_actions(actions)
    , m_sessionStack(sessionStack)
    , ui(new Ui::TallyvoxLite)
    , m_parameters(parameters)
    , m_voteTimer(voteTimer)
    , m_baseEvents(baseEvents)
    , m_style(style)
    , m_application(application)
    , m_settings(settings)
    , m_voteCountRefresh(new RefreshCoalescer([this]() { showVoteCount(); }))
{
    // The window icon and the skin's pictures live in the resources.
    StyleWhite::registerResources();

    m_mainLayout = new QHBoxLayout(this);
    m_leftBar = new LeftBar(actions, style, this, this);
    m_controlsContainer = new QWidget(this);
    m_controlsContainer->setObjectName(QStringLiteral("controlsContainer"));
    // Built without a parent; addLayout makes it a child of m_mainLayout, which then owns it.
    m_mainStack = new QStackedLayout;
    m_mainLayout->addLayout(m_mainStack);
    m_statusPanel = new StatusWidget(this);
    m_pollingStack = new QStackedWidget(this);
    m_pollingStack->setObjectName(QStringLiteral("pollingStack"));
    m_pollingPanel = new PollingVoteStateWidget(actions, voteTimer, style, this);
    m_stoppedPanel = new PollingStoppedStateWidget(this);
    m_controlsLayout = new QHBoxLayout(m_controlsContainer);

    m_returnPosition = pos();

    // setWindowFlags replaces the whole set of flags, so the always-on-top flags have to be
    // applied after it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QtAlwaysOnTop().apply(this, IAlwaysOnTop::NoTitleBarAndOnTop);

    // The style sheets select the window by this name.
    setObjectName(QStringLiteral("TallyvoxLiteGUI"));
    setAttribute(Qt::WA_TranslucentBackground, true);
    ui->setupUi(this);

    // Index 0 puts the left bar ahead of the stack, which was added to the layout earlier. The
    // order of the next two calls fixes the page numbers setWidgetLayout uses: 0 is the status
    // line, 1 the poll controls.
    m_mainLayout->insertWidget(0, m_leftBar);
    m_mainStack->addWidget(m_statusPanel);
    m_mainStack->addWidget(m_controlsContainer);
    m_controlsLayout->addWidget(m_voteControl, 0, Qt::AlignCenter);
    m_controlsLayout->addWidget(m_pollingStack, 0, Qt::AlignCenter);
    m_pollingStack->addWidget(m_pollingPanel);
    m_pollingStack->addWidget(m_stoppedPanel);
    m_pollingStack->hide();

    for (QBoxLayout *layout : {m_mainLayout, m_controlsLayout}) {
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    m_mainStack->setSpacing(0);
    m_mainStack->setContentsMargins(0, 0, 0, 0);
    // The window always takes the size of what it shows.
    m_mainLayout->setSizeConstraint(QLayout::SetFixedSize);

    // The style changes the children's sizes and the placement below measures the frame, so this
    // comes first. Without settings the small style is used.
    if (settings && settings->getToolBarSize())
        switchNormalStyle();
    else
        switchSmallStyle();

    setDefaultSizeAndPosition();

    if (settings) {
        connect(settings, &TallyvoxSettings::settingsUpdatedSignal, this, &TallyvoxLite::updateToolBarSize);
        connect(settings, &TallyvoxSettings::resetLocationSignal, this, &TallyvoxLite::resetLocationSlot);
    }
    // Emitted on the vote threads; reaches this object queued.
    auto *voteEvents = sessionStack ? dynamic_cast<VoteEventsQtSignals *>(sessionStack->getVoteEvents()) : nullptr;
    // Null without a session stack, or when its events object is not of the Qt signal kind; no
    // vote signal is connected then.
    if (voteEvents)
        connect(voteEvents, &VoteEventsQtSignals::voteAnswerReceivedSignal, this, &TallyvoxLite::newVoteReceived);
}

// The child widgets go with their Qt parent and the coalescer with its unique_ptr; the form object
// has no such owner.
TallyvoxLite::~TallyvoxLite()
{
    delete ui;
}

void TallyvoxLite::setDisplayWin(bool value)
{
    displayWin = value;
    if (!value)
        hide();
}

void TallyvoxLite::setPolling(bool value)
{
    polling = value;
}

// Hides everything but the left bar first and then applies the current layout again, which brings
// back what that layout still shows when minimised: with code 4 the polling branch shows the vote
// controls and their container again. On restoring, the vote controls are shown before the layout
// runs, so that the closing layout can still hide them.
void TallyvoxLite::setMinimized(bool value)
{
    minimized = value;
    m_leftBar->setMinimized(value);
    if (value) {
        m_controlsContainer->hide();
        m_statusPanel->hide();
        m_voteControl->hide();
    } else {
        m_voteControl->show();
    }
    setWidgetLayout(m_layoutCode);
    repolish();
}

void TallyvoxLite::repolish()
{
    // Style-sheet rules that select on "polling" and "minimized" are matched
    // again only when the widget is polished again.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void TallyvoxLite::setStatusText(const QString &text)
{
    m_statusPanel->setStatusText(text);
}

// Looks the text up at each call, so changeEvent gets the new language by asking again with the
// stored code.
QString TallyvoxLite::statusTextFor(int code) const
{
    switch (code) {
    case Scanning:
        return tr("Scanning frequency ...");
    case Searching:
        return tr("Searching for a base...");
    case Connecting:
        return tr("Base found. Connecting...");
    case RollCall:
        return tr("Roll call");
    case Closing:
        return tr("Closing ...");
    default:
        return QString();
    }
}

void TallyvoxLite::setWidgetLayout(const int &code)
{
    m_layoutCode = code;
    switch (code) {
    case Scanning:
        m_mainStack->setCurrentIndex(0);
        setStatusText(statusTextFor(code));
        break;
    case Searching:
    case Connecting:
        m_mainStack->setCurrentIndex(0);
        setStatusText(statusTextFor(code));
        if (!minimized) {
            m_statusPanel->show();
            m_voteControl->show();
            m_controlsContainer->hide();
        }
        break;
    case Polling:
        // Remembered before the poll controls widen the window, as moveIfOffScreen may then shift
        // it.
        m_returnPosition = pos();
        polling = true;
        m_voteControl->refreshUiOnStartVotes();
        m_pollingPanel->refreshUiOnStartVotes();
        if (minimized) {
            m_voteControl->show();
            m_controlsContainer->show();
        }
        repolish();
        m_voteControl->setPolling(true);
        m_leftBar->setPolling(true);
        m_pollingStack->show();
        m_pollingStack->setCurrentIndex(0);
        // After the wider layout has taken effect.
        QMetaObject::invokeMethod(this, "moveIfOffScreen", Qt::QueuedConnection);
        break;
    case Stopped:
        polling = false;
        // Disables only the start/stop button. The vote controls still count as polling until the
        // ready layout calls setPolling(false), so no mode can be picked in between.
        m_voteControl->refreshUiOnStopVotes();
        m_pollingPanel->refreshUiOnStopVotes();
        m_pollingStack->hide();
        m_controlsContainer->show();
        repolish();
        break;
    case RollCall:
        m_mainStack->setCurrentIndex(0);
        setStatusText(statusTextFor(code));
        if (!minimized) {
            m_statusPanel->show();
            m_pollingStack->hide();
            m_leftBar->setPolling(true);
        }
        polling = false;
        repolish();
        break;
    case FrequencyAlert:
        m_returnPosition = pos();
        m_leftBar->setPolling(true);
        m_voteControl->disableControl();
        break;
    case Closing:
        setStatusText(statusTextFor(code));
        m_mainStack->setCurrentIndex(0);
        if (!minimized) {
            m_statusPanel->show();
            m_voteControl->hide();
            m_controlsContainer->hide();
        }
        // Forgets the place used in this session. setDefaultSizeAndPosition has to run before the
        // next ready layout, which would otherwise move the window to (0, 0).
        m_returnPosition = QPoint(0, 0);
        break;
    default: // Ready
        // Undoes a shift made by moveIfOffScreen. A toolbar the user dragged stays put, because
        // the mouse release stored its new position.
        if (pos() != m_returnPosition)
            move(m_returnPosition);
        polling = false;
        m_mainStack->setCurrentIndex(1);
        m_voteControl->refreshWindowForVote();
        m_pollingStack->hide();
        m_voteControl->setPolling(false);
        m_leftBar->setPolling(false);
        // Switching the stack to page 1 may have shown the controls, so a minimised toolbar hides
        // them again here.
        if (minimized) {
            m_voteControl->hide();
            m_controlsContainer->hide();
        } else {
            m_voteControl->show();
            m_controlsContainer->show();
        }
        repolish();
        break;
    }
}

void TallyvoxLite::switchNormalStyle()
{
    m_leftBar->switchNormalStyle();
    m_statusPanel->switchNormalStyle();
    m_voteControl->switchNormalStyle();
    m_pollingPanel->switchNormalStyle();
    setStyleSheet(m_style ? m_style->getNormalStyle() : QString());
}

void TallyvoxLite::switchSmallStyle()
{
    m_leftBar->switchSmallStyle();
    m_statusPanel->switchSmallStyle();
    m_voteControl->switchSmallStyle();
    m_pollingPanel->switchSmallStyle();
    setStyleSheet(m_style ? m_style->getSmallStyle() : QString());
}

void TallyvoxLite::updateToolBarSize()
{
    if (m_settings && m_settings->getToolBarSize())
        switchNormalStyle();
    else
        switchSmallStyle();
}

// The virtual geometry spans all screens of the desktop, so its left can be negative. Without a
// primary screen the result is an empty rectangle.
QRect TallyvoxLite::desktopGeometry() const
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->virtualGeometry() : QRect();
}

void TallyvoxLite::setDefaultSizeAndPosition()
{
    // Applies the pending layout now, so that the reachability check below measures the frame at
    // its new size.
    m_mainLayout->activate();
    const int left = m_settings ? m_settings->getToolBarLeft() : 0;
    const int top = m_settings ? m_settings->getToolBarTop() : 0;
    const QPoint fallback = ToolbarPlacement::defaultPosition(desktopGeometry());
    // (0, 0) counts as no stored position.
    const QPoint wanted = (left != 0 || top != 0) ? QPoint(left, top) : fallback;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    move(ToolbarPlacement::reachablePosition(wanted, frameGeometry().size(), screens, fallback));
    m_returnPosition = pos();
}

void TallyvoxLite::windowClosing()
{
    if (!m_settings)
        return;
    // The frame's corner is the point move() sets, so the next placement can reproduce it from
    // these two numbers.
    const QRect frame = frameGeometry();
    m_settings->setToolBarLeft(frame.left());
    m_settings->setToolBarTop(frame.top());
}

// Looks only at the right edge, the side on which the poll controls make the window grow. It is
// called by name from setWidgetLayout, so it has to stay a slot. The old position is stored before
// the move: a window 300 wide at x 1700, on a desktop whose right edge is 1919, goes to 1619 and
// returns to 1700 with the ready layout.
void TallyvoxLite::moveIfOffScreen()
{
    const QRect frame = frameGeometry();
    const QRect desktop = desktopGeometry();
    if (desktop.isEmpty() || frame.right() <= desktop.right())
        return;
    m_returnPosition = pos();
    move(ToolbarPlacement::leftInsideDesktop(frame, desktop), frame.top());
}

void TallyvoxLite::resetLocationSlot()
{
    move(ToolbarPlacement::defaultPosition(desktopGeometry()));
}

void TallyvoxLite::reInit()
{
    m_voteControl->reInit();
}

void TallyvoxLite::setVoteCountRefreshTimer(IRefreshTimer *timer)
{
    m_voteCountRefresh->setTimer(timer);
}

void TallyvoxLite::newVoteReceived()
{
    m_voteCountRefresh->request();
}

// Reads the total from the current session instead of counting signals, so folding several
// requests into one loses no votes. Without a session or a tally it shows 0.
void TallyvoxLite::showVoteCount()
{
    int count = 0;
    if (m_sessionStack && m_sessionStack->hasCurrentVoteSession()) {
        if (TotalAnswers *tally = m_sessionStack->getCurrentVoteSession()->ptrTotalAnswers())
            count = tally->getTotalNumberOfVotes();
    }
    m_pollingPanel->setTotalVoteNumberLabel(count);
}

bool TallyvoxLite::event(QEvent *event)
{
    if (windowState() & Qt::WindowMinimized)
        return QDialog::event(event);
    // Activation must not change the toolbar's look: the sheets decide it.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        // The event ends here, so QDialog does not get to react to the change of activation.
        repolish();
        return true;
    }
    return QDialog::event(event);
}

void TallyvoxLite::paintEvent(QPaintEvent *event)
{
    // A plain QWidget subclass draws no style-sheet background by itself.
    if (m_style) {
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    QDialog::paintEvent(event);
}

// Keeps the distance from the frame's corner to the cursor, which mouseMoveEvent subtracts again.
// Pressing at (510, 310) with the corner at (500, 300) stores (10, 10); moving to (600, 400) then
// puts the corner at (590, 390).
void TallyvoxLite::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TallyvoxLite::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TallyvoxLite::mouseReleaseEvent(QMouseEvent *event)
{
    // A toolbar the user dropped stays where it was dropped.
    m_returnPosition = pos();
    QDialog::mouseReleaseEvent(event);
}

void TallyvoxLite::reject()
{
}

void TallyvoxLite::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TallyvoxLite::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The status line of the layout shown is the toolbar's to set: the
        // status panel, reached after this, only shows it again.
        const QString status = statusTextFor(m_layoutCode);
        if (!status.isEmpty())
            setStatusText(status);
    }
    QDialog::changeEvent(event);
}
