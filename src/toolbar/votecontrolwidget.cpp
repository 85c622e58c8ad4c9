/*
 * Runs the poll controls: the start/stop button with its mode menu, the chart button and the
 * options button. A click on start/stop or chart does no work here; it is passed on to the
 * matching action of the action list. A mode picked from the menu or stepped to with the remote's
 * arrows goes through modeSelected, which writes it to m_mode and to the session parameters.
 * m_polling locks the mode during a poll. The start of a poll also detaches the mode menu, and
 * refreshWindowForVote puts it back.
 */
#include "toolbar/votecontrolwidget.h"

#include "app/actionlist.h"
#include "app/menunofocus.h"
#include "session/sessionsparameters.h"
#include "base/basemanagementeventsqt.h"
#include "session/voteconstantsqt.h"
#include "settings/tallyvoxsettings.h"
#include "toolbar/qtalwaysontop.h"
#include "ui_votecontrolwidget.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>

namespace {
const int kMultipleChoice = IVoteConstants::MultipleChoice;
const int kLongAnswer = IVoteConstants::LongAnswer;
} // namespace

VoteControlWidget::VoteControlWidget(SessionsParameters *parameters, TallyvoxSettings *settings,
                                     ActionList *actions, BaseManagementEventsQt *baseEvents,
                                     IDesignStyle *style, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VoteControlWidget)
    , m_parameters(parameters)
    , m_settings(settings)
    , m_actions(actions)
    , m_baseEvents(baseEvents)
    , m_style(style)
{
    // Above the presentation without taking its keyboard; acts on the window
    // that holds the panel, before the form and the toolbar's own flags.
    QtAlwaysOnTop().apply(this, IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndNoTitleBar);

    ui->setupUi(this);
    ui->voteTriggerButton->setEnabled(true);
    ui->voteTriggerButton->setFocus(Qt::OtherFocusReason);
    ui->voteTriggerButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui->voteTriggerButton->setIcon(QIcon(QStringLiteral(":/Styles/White/Large/empty.svg")));
    ui->APModeLabel->hide();
    ui->optionToolButton->setToolTip(tr("View toolbar options"));

    QAction *startStop = actions ? actions->actions.value(ActionList::StartStopPolling) : nullptr;
    QAction *chart = actions ? actions->actions.value(ActionList::ShowHideChart) : nullptr;
    QAction *anonymous = actions ? actions->actions.value(ActionList::AnonymousPolling) : nullptr;
    // Carried for their shortcuts.
    if (startStop)
        ui->voteTriggerButton->addAction(startStop);
    if (chart)
        ui->showBarchartToolButton->addAction(chart);
    ui->voteTriggerButton->setContextMenuPolicy(Qt::NoContextMenu);
    ui->showBarchartToolButton->setContextMenuPolicy(Qt::NoContextMenu);

    connect(ui->optionToolButton, &QToolButton::clicked, ui->optionToolButton, &QToolButton::showMenu);
    connect(ui->optionToolButton, &QToolButton::clicked, this, &VoteControlWidget::vclicked);
    connect(ui->voteTriggerButton, &QToolButton::clicked, this, &VoteControlWidget::startStopClicked);
    // The state machine moves on the actions' triggered(); a click reaches it
    // one event-loop turn later, and only while its action is enabled (the
    // start/stop action is not for 250 ms after a poll starts).
    const auto triggerIfEnabled = [](QAction *action) {
        if (action->isEnabled())
            action->trigger();
    };
    // The action is the context object, so the connection ends with it. The signal's name follows
    // the on_object_signal pattern by which setupUi connects widgets, so renaming the button or
    // the signal would cut the click off from the action.
    if (startStop)
        connect(this, &VoteControlWidget::on_voteTriggerButton_clicked, startStop,
                [=] { triggerIfEnabled(startStop); }, Qt::QueuedConnection);
    if (chart)
        connect(this, &VoteControlWidget::on_showBarchartToolButton_clicked, chart,
                [=] { triggerIfEnabled(chart); }, Qt::QueuedConnection);
    if (anonymous)
        connect(anonymous, &QAction::toggled, this, &VoteControlWidget::anonymusClicked);
    if (baseEvents) {
        connect(baseEvents, &BaseManagementQtSignals::instructorRemoteCommandLeftSignal, this,
                &VoteControlWidget::leftArrowClicked);
        connect(baseEvents, &BaseManagementQtSignals::instructorRemoteCommandRightSignal, this,
                &VoteControlWidget::rightArrowClicked);
    }

    m_modeMenu = new MenuNoFocus(ui->voteTriggerButton);
    m_modeGroup = new QActionGroup(ui->voteTriggerButton);
    const VoteConstantsQt constants;
    const QMap<IVoteConstants::VoteMode, QString> names = constants.getVoteModeHumanReadableList();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        QAction *action;
        if (it.key() == kLongAnswer) {
            // Offered only on demand (updateVoteModeMenu).
            action = new QAction(it.value(), this);
            m_longAnswerAction = action;
        } else {
            action = m_modeMenu->addAction(it.value());
        }
        // A QActionGroup is exclusive by default: checking one mode clears the mark of the others,
        // including long answer, which joins the group without being in the menu.
        m_modeGroup->addAction(action);
        action->setCheckable(true);
        m_modeActions.insert(it.key(), action);
    }

    // With this set, attachModeMenu offers no menu and stepMode ignores the arrows.
    m_multipleChoiceOnly = settings && settings->getMcPollingOnly();
    attachModeMenu();

    QMenu *toolbarMenu = actions ? actions->toolbarMenu : nullptr;
    ui->optionToolButton->setMenu(toolbarMenu);
    ui->optionToolButton->setPopupMode(QToolButton::MenuButtonPopup);
    if (actions) {
        for (int id : qAsConst(actions->toolbarMenuIds))
            if (QAction *action = actions->actions.value(id))
                ui->optionToolButton->addAction(action);
    }

    // Needs the mode actions created above. The shared parameters are brought to the same start
    // values as the panel, multiple choice and not anonymous.
    selectMultipleChoice();
    m_anonymous = false;
    if (m_parameters)
        m_parameters->anonymous = false;

    connect(m_modeMenu, &QMenu::triggered, this, &VoteControlWidget::modeSelected);
    ui->voteTriggerButton->setEnabled(true);
    attachModeMenu();
}

VoteControlWidget::~VoteControlWidget()
{
    delete ui;
}

// A null menu leaves the button with no modes to choose. The menu object outlives being detached,
// as setMenu does not take ownership, so the same one can be attached again after a poll.
void VoteControlWidget::attachModeMenu()
{
    ui->voteTriggerButton->setMenu(m_multipleChoiceOnly ? nullptr : m_modeMenu);
    ui->voteTriggerButton->setPopupMode(QToolButton::MenuButtonPopup);
}

// Marks the entry without choosing it: setChecked does not emit triggered, so modeSelected does
// not run and the callers set the mode themselves.
void VoteControlWidget::selectAction(QAction *action)
{
    action->setChecked(true);
    m_modeMenu->setActiveAction(action);
}

// Multiple choice must be among the mode actions, since the action found is used without a check.
void VoteControlWidget::selectMultipleChoice()
{
    QAction *action = m_modeActions.value(kMultipleChoice);
    selectAction(action);
    m_mode = kMultipleChoice;
    if (m_parameters)
        m_parameters->voteMode = IVoteConstants::MultipleChoice;
    ui->voteTriggerButton->setText(action->text());
}

// Keeps a copy because retranslateUi can overwrite the button's tooltip on a language change;
// changeEvent then puts this one back.
void VoteControlWidget::setToolTipVoteTrigger(const QString &text)
{
    toolTipVoteTrigger = text;
    ui->voteTriggerButton->setToolTip(text);
}

void VoteControlWidget::setToolTipShowHideCharts(const QString &text)
{
    toolTipShowHideCharts = text;
    ui->showBarchartToolButton->setToolTip(text);
}

void VoteControlWidget::refreshUiOnStartVotes()
{
    m_polling = true;
    ui->voteTriggerButton->setEnabled(true);
    ui->voteTriggerButton->setChecked(true);
    ui->optionToolButton->setEnabled(false);
    ui->showBarchartToolButton->setEnabled(true);
    // No mode can be chosen while a poll runs.
    ui->voteTriggerButton->setMenu(nullptr);
}

void VoteControlWidget::refreshUiOnStopVotes()
{
    ui->voteTriggerButton->setEnabled(false);
}

// Leaves the mode menu alone: refreshUiOnStartVotes detaches it and refreshWindowForVote attaches
// it. Passing false also ends the lock on mode changes.
void VoteControlWidget::setPolling(bool polling)
{
    m_polling = polling;
    ui->voteTriggerButton->setEnabled(true);
    ui->voteTriggerButton->setChecked(polling);
    ui->optionToolButton->setEnabled(!polling);
    ui->showBarchartToolButton->setEnabled(true);
}

void VoteControlWidget::refreshWindowForVote()
{
    ui->voteTriggerButton->setEnabled(true);
    attachModeMenu();
}

// Undone by setPolling(false), which enables all three buttons; refreshWindowForVote alone brings
// back only start/stop.
void VoteControlWidget::disableControl()
{
    ui->voteTriggerButton->setEnabled(false);
    ui->optionToolButton->setEnabled(false);
    ui->showBarchartToolButton->setEnabled(false);
}

// Finds the mode by searching the map for the action. An action that is not there, or null, gives
// multiple choice. While a poll runs the call has no effect, so the shared vote mode stays as it
// was.
void VoteControlWidget::modeSelected(QAction *action)
{
    if (m_polling)
        return;
    m_mode = kMultipleChoice;
    for (auto it = m_modeActions.constBegin(); it != m_modeActions.constEnd(); ++it) {
        if (it.value() == action) {
            m_mode = it.key();
            break;
        }
    }
    if (m_parameters)
        m_parameters->voteMode = static_cast<IVoteConstants::VoteMode>(m_mode);
    if (action)
        ui->voteTriggerButton->setText(action->text());
}

// Follows the action's toggled signal, so the flag, the session parameter and the label change
// together however the action was switched.
void VoteControlWidget::anonymusClicked(bool anonymous)
{
    m_anonymous = anonymous;
    if (m_parameters)
        m_parameters->anonymous = anonymous;
    ui->APModeLabel->setVisible(anonymous);
}

void VoteControlWidget::stepMode(int step)
{
    if (m_polling || m_multipleChoiceOnly || m_modeActions.isEmpty())
        return;
    const QList<int> modes = m_modeActions.keys();
    // A current mode that is not in the map counts as index 0, so a step to the right then leads
    // to the second entry.
    int index = modes.indexOf(m_mode);
    if (index < 0)
        index = 0;
    // Adding the size before taking the remainder keeps the index from going negative. With five
    // modes, a step left from index 0 gives (0 - 1 + 5) % 5 = 4, the last one; a step right from 4
    // gives (4 + 1 + 5) % 5 = 0.
    const int next = (index + step + modes.size()) % modes.size();
    QAction *action = m_modeActions.value(modes.at(next));
    modeSelected(action);
    // A click in the menu checks its entry by itself; after an arrow the mark has to be set by
    // code.
    selectAction(action);
}

void VoteControlWidget::leftArrowClicked()
{
    stepMode(-1);
}

void VoteControlWidget::rightArrowClicked()
{
    stepMode(1);
}

void VoteControlWidget::vclicked()
{
}

void VoteControlWidget::startStopClicked(bool)
{
}

// Taking the action out of the menu or the map does not delete it: it is a child of this widget
// and can be offered again later.
void VoteControlWidget::updateVoteModeMenu(bool show)
{
    if (show != m_longAnswerShown) {
        m_longAnswerShown = show;
        if (show)
            m_modeActions.insert(kLongAnswer, m_longAnswerAction);
        else
            m_modeActions.remove(kLongAnswer);
    }
    // Always the last entry when offered, never twice.
    m_modeMenu->removeAction(m_longAnswerAction);
    if (show)
        m_modeMenu->addAction(m_longAnswerAction);
    attachModeMenu();
}

// The map is sorted by mode number, so first() is the lowest one. Call this with no poll running,
// since modeSelected ignores the choice otherwise.
void VoteControlWidget::reInit()
{
    if (m_modeActions.isEmpty())
        return;
    QAction *first = m_modeActions.first();
    modeSelected(first);
    selectAction(first);
}

// The children are placed by fixed coordinates, so each style carries its own numbers. The buttons
// are centred in height: (48 - 32) / 2 = 8 for start/stop and chart, (48 - 14) / 2 = 17 for
// options.
void VoteControlWidget::switchNormalStyle()
{
    setFixedSize(174, 48);
    ui->voteTriggerButton->setFixedSize(90, 32);
    ui->voteTriggerButton->move(1, 8);
    ui->showBarchartToolButton->setFixedSize(32, 32);
    ui->showBarchartToolButton->move(99, 8);
    ui->optionToolButton->setFixedSize(24, 14);
    ui->optionToolButton->move(140, 17);
    ui->APModeLabel->setFixedSize(62, 16);
    ui->APModeLabel->move(137, 2);
}

// The same centring in a height of 36: (36 - 24) / 2 = 6 and (36 - 10) / 2 = 13.
void VoteControlWidget::switchSmallStyle()
{
    setFixedSize(130, 36);
    ui->voteTriggerButton->setFixedSize(66, 24);
    ui->voteTriggerButton->move(1, 6);
    ui->voteTriggerButton->setIconSize(QSize(2, 2));
    ui->showBarchartToolButton->setFixedSize(24, 24);
    ui->showBarchartToolButton->move(73, 6);
    ui->optionToolButton->setFixedSize(18, 10);
    ui->optionToolButton->move(105, 13);
    ui->APModeLabel->setFixedSize(55, 14);
    ui->APModeLabel->move(100, 2);
}

void VoteControlWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Puts the form's own texts back, so it goes first and what is set from code follows.
        ui->retranslateUi(this);
        ui->optionToolButton->setToolTip(tr("View toolbar options"));
        // The mode menu's names, asked of the catalogue again.
        const QMap<IVoteConstants::VoteMode, QString> names = VoteConstantsQt().getVoteModeHumanReadableList();
        for (auto it = names.constBegin(); it != names.constEnd(); ++it)
            if (QAction *action = m_modeActions.value(it.key()))
                action->setText(it.value());
        // The state machine's tooltips win over the form's.
        if (!toolTipVoteTrigger.isEmpty())
            ui->voteTriggerButton->setToolTip(toolTipVoteTrigger);
        if (!toolTipShowHideCharts.isEmpty())
            ui->showBarchartToolButton->setToolTip(toolTipShowHideCharts);
        // Has to come after the names are renewed, because it copies the action's text to the
        // button.
        selectMultipleChoice();
        // The anonymous flag keeps following the registry's action, so a poll
        // never runs with names while the toolbar says "AP mode".
        QAction *anonymous = m_actions ? m_actions->actions.value(ActionList::AnonymousPolling) : nullptr;
        anonymusClicked(anonymous && anonymous->isChecked());
    }
    QWidget::changeEvent(event);
}
