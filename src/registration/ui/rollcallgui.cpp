/*
 * Runs the roll-call window: loadData fills the model and the QML grid from the course roster and
 * starts a one-second timer, whose ticks turn the pages and finally end the roll call. The Close
 * button, the title bar, Escape, Return and the last tick all meet in closeClicked, which asks the
 * controller to stop once and then waits. The end comes from outside through cleanData, which
 * saves and empties everything, and dismiss, which hides the window. Because the window is reused,
 * cleanData also puts back the button, the cursor and m_closing, without which the next roll call
 * could not be closed.
 */
#include "registration/ui/rollcallgui.h"

#include "app/controller.h"
#include "base/voteeventsqt.h"
#include "foundation/iuserprompt.h"
#include "registration/currentroster.h"
#include "registration/rollcallmodel.h"
#include "settings/tallyvoxsettings.h"
#include "toolbar/qtalwaysontop.h"
#include "ui_rollcallgui.h"

#include <QApplication>
#include <QEvent>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>


namespace {

// What a card shows in each display mode, and how tall it is.
QVariantMap studentEntry(const CardData &card, int displayMode, int *cardHeight)
{
    QVariantMap entry;
    switch (displayMode) {
    case 1:
        entry.insert(QStringLiteral("name"), card.getName());
        entry.insert(QStringLiteral("surname"), card.getSurname());
        // Fields a mode does not show are sent as empty strings, so the grid finds the same four
        // keys in every entry.
        entry.insert(QStringLiteral("id"), QString());
        *cardHeight = 90;
        break;
    case 2:
        entry.insert(QStringLiteral("name"), QString());
        // The ID takes the surname's place here, and the ID field itself stays empty.
        entry.insert(QStringLiteral("surname"), card.getId());
        entry.insert(QStringLiteral("id"), QString());
        *cardHeight = 70;
        break;
    // Mode 3 and any unexpected value show everything; loadData also passes 3 when there are no
    // settings.
    default:
        entry.insert(QStringLiteral("name"), card.getName());
        entry.insert(QStringLiteral("surname"), card.getSurname());
        entry.insert(QStringLiteral("id"), card.getId());
        *cardHeight = 120;
        break;
    }
    entry.insert(QStringLiteral("code"), card.getCode());
    return entry;
}

} // namespace

RollCallGUI::RollCallGUI(TallyvoxSettings *settings, Controller *controller, RollCallModel *model,
                         VoteEventsQt *voteEvents, IRosterStudents *roster, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RollCallGUI)
    , m_settings(settings)
    , m_controller(controller)
    , m_model(model)
    , m_voteEvents(voteEvents)
    , m_roster(roster)
    , m_timer(new QTimer)
    , m_countdown(settings ? settings->getLMSRegSeconds() : 30)
{
    // The grid needs no graphics card, and this way it also draws where
    // there is none (virtual machines, offscreen tests).
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    // Created only after the backend is chosen, because Qt Quick takes that choice when its first
    // window is built and ignores a later one.
    m_view = new QQuickWidget;

    ui->setupUi(this);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    QtAlwaysOnTop().apply(this, IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndTitleBar);
    // No field to type into, yet Escape and Return end the roll call: a click
    // must give it the keys. Showing it still leaves the active window active.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
    for (QLabel *label : {ui->rollcallTimerLabel, ui->groupLabel, ui->studentsLabel})
        label->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    for (QLabel *label : {ui->timer, ui->group, ui->registered})
        label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The style sheet is optional: if the resource cannot be opened, the window keeps the default
    // look.
    QFile style(QStringLiteral(":/rollcall/rollcallStyle.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));

    m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    // The property must exist before setSource, because the QML code is evaluated while it loads
    // and reaches getPageInfo through this name.
    m_view->rootContext()->setContextProperty(QStringLiteral("rollcallGUIcallback"), this);
    m_view->setSource(QUrl(QStringLiteral("qrc:/rollcall/Grid.qml")));
    if (m_view->status() != QQuickWidget::Ready)
        qWarning("RollCallGUI: the card grid did not load");
    // Inserting the view makes it a child of the dialog, which then deletes it; that is why the
    // destructor does not mention it.
    ui->rollcallMainLayout->insertWidget(1, m_view, 1);
    m_view->show();

    retranslate();
    showSeconds();

    connect(m_timer, &QTimer::timeout, this, &RollCallGUI::timetick);
    if (voteEvents) {
        connect(voteEvents, &VoteEventsQtSignals::registerRemoteSignal, this,
                &RollCallGUI::registerClickerCodeSlot);
        connect(voteEvents, &VoteEventsQtSignals::unregisterRemoteSignal, this,
                &RollCallGUI::unRegisterClickerSlot);
    }
    connect(ui->close, &QPushButton::clicked, this, &RollCallGUI::closeClicked);
    // QDialog::reject ends the roll call as well. dismiss goes through accept, so hiding the
    // window at the end does not come back here.
    connect(this, &QDialog::rejected, this, &RollCallGUI::closeClicked);
    connect(ui->rollcallAddTime, &QToolButton::clicked, this, &RollCallGUI::addTime);
    connect(ui->rollcallSubtractTime, &QToolButton::clicked, this, &RollCallGUI::subtractTime);
}

RollCallGUI::~RollCallGUI()
{
    delete ui;
    // The timer was created without a parent, so nothing else deletes it.
    delete m_timer;
}

// Calls a function of the grid's root item by name and waits for its result. QML functions take
// and return QVariant, hence the wrapping of each argument. If the grid did not load there is no
// root item, and the call does nothing and returns an invalid QVariant. The callers here pass two
// arguments at most.
QVariant RollCallGUI::callGrid(const char *function, const QVariantList &arguments)
{
    QQuickItem *root = m_view->rootObject();
    if (!root)
        return QVariant();
    QVariant result;
    QVariant a[4];
    for (int i = 0; i < arguments.size() && i < 4; ++i)
        a[i] = arguments.at(i);
    switch (arguments.size()) {
    case 0:
        QMetaObject::invokeMethod(root, function, Q_RETURN_ARG(QVariant, result));
        break;
    case 1:
        QMetaObject::invokeMethod(root, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a[0]));
        break;
    default:
        QMetaObject::invokeMethod(root, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a[0]),
                                  Q_ARG(QVariant, a[1]));
        break;
    }
    return result;
}

bool RollCallGUI::loadData()
{
    // Zeroed before anything can fail, so that after a failed load showCounts gives 0/0 without
    // asking the model.
    m_numberOfStudents = 0;
    const int displayMode = m_settings ? m_settings->getLMSRegStudentsDetails() : 3;
    const QString course = m_settings ? m_settings->getCurrentCoursePath() : QString();
    QList<CardData> students;
    if (!readCurrentRoster(m_roster, m_settings, this, RosterOrder::ByFirstName, &students))
        return false;

    // Without students nothing can register, and the course's stored
    // registrations stay out of reach (a "DD" keyed now changes nothing).
    if (!students.isEmpty()) {
        m_model->initialize(unsigned(students.size()));
        m_model->loadRegisteredStudents(course);
    }
    // Without settings, all students are displayed.
    callGrid("setDisplayAllStudents", {!(m_settings && m_settings->getLMSRegStudentsDrop())});
    for (CardData &card : students) {
        bool known = false;
        m_model->insertStudent(card, known);
        int cardHeight = 120;
        const QVariantMap entry = studentEntry(card, displayMode, &cardHeight);
        // The height belongs to the display mode, so each pass sends the same value; it goes out
        // before the card it applies to.
        callGrid("setCardDimension", {cardHeight});
        callGrid("loadData", {entry});
    }
    // The total is what the model holds after the insertions, not the length of the list read, so
    // the counter and the end test in timetick work with the model's own figures.
    m_numberOfStudents = m_model->getNumberOfStudents();
    showInfo();
    showCounts();
    m_model->checkAlreadyRegistered();

    // The grid is sized to the window it is about to fill before its first
    // page is laid out, so every card of a page is on the screen.
    if (QScreen *screen = this->screen())
        resize(screen->availableGeometry().size());
    // A resize of a hidden window does not lay out its children at once. Activating the layout
    // does, and without it the next line would read the view's old width and height.
    layout()->activate();
    callGrid("prepareGrid", {m_view->width(), m_view->height()});
    callGrid("showData");

    // Read again for each roll call, because the window outlives a change of this setting.
    m_countdown.setSecondsPerPage(m_settings ? m_settings->getLMSRegSeconds() : 30);
    m_countdown.restart();
    showSeconds();
    // With an empty roster the timer stays off, so the countdown does not run by itself and the
    // window waits to be closed.
    if (m_numberOfStudents > 0)
        m_timer->start(1000);
    return true;
}

void RollCallGUI::showFilled()
{
    showMaximized();
    // The maximized size becomes the minimum, so the window cannot be made smaller than the area
    // the cards were laid out for.
    setMinimumSize(width(), height());
}

void RollCallGUI::dismiss()
{
    accept();
}

void RollCallGUI::cleanData()
{
    // Stopped first, so that no later tick counts on an emptied model or a countdown that was just
    // restarted.
    m_timer->stop();
    QString error;
    const QString course = m_settings ? m_settings->getCurrentCoursePath() : QString();
    // Has to come before clearData, which drops the registrations this call writes.
    if (!m_model->writeOutData(course, &error)) {
        qWarning("RollCallGUI: registrations not written: %s", qPrintable(error));
        UserPrompt::critical(tr("Error writing to disk"),
                             tr("The roll call's registrations could not be saved.\n%1").arg(error));
    }
    m_model->clearData();
    m_numberOfStudents = 0;
    m_countdown.restart();
    showSeconds();
    ui->close->setText(tr("Close"));
    ui->close->setEnabled(true);
    callGrid("clearData");
    m_closing = false;
    // Override cursors form a stack. The flag pairs one restore with one push, so a roll call that
    // ended without closeClicked does not remove a cursor set by somebody else.
    if (m_cursorPushed) {
        QApplication::restoreOverrideCursor();
        m_cursorPushed = false;
    }
}

void RollCallGUI::prepareClosing()
{
    ui->close->setText(tr("Closing..."));
    ui->close->setEnabled(false);
    m_timer->stop();
}

void RollCallGUI::getPageInfo(int lastStudentIndex, int totalToVisualizeStudents, int tableLenght)
{
    ui->group->setText(RollCallCountdown::groupText(lastStudentIndex, totalToVisualizeStudents, tableLenght));
}

QQuickItem *RollCallGUI::grid() const
{
    return m_view->rootObject();
}

QString RollCallGUI::groupText() const
{
    return ui->group->text();
}

QString RollCallGUI::registeredText() const
{
    return ui->registered->text();
}

QString RollCallGUI::timerText() const
{
    return ui->timer->text();
}

void RollCallGUI::closeClicked()
{
    if (m_closing)
        return; // one stop per roll call
    // Set before the controller is called, so that a second click, a tick or a rejected signal
    // arriving during the stop returns at the test above. It stays set until cleanData.
    m_closing = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorPushed = true;
    if (m_controller)
        m_controller->stopRollCall();
    prepareClosing();
}

// The signal only announces a change: the figures are read from the model, while the code and the
// remote are passed on for the grid to mark the card.
void RollCallGUI::registerClickerCodeSlot(QString code, QString clickerID)
{
    showCounts();
    callGrid("registerRemote", {code, clickerID});
}

void RollCallGUI::unRegisterClickerSlot(QString clickerID)
{
    showCounts();
    callGrid("unRegisterRemote", {clickerID});
}

// Hands the model's current count to the countdown and carries out the step it returns. Reaching
// the end takes the same way as a click on Close.
void RollCallGUI::timetick()
{
    const unsigned int registered = m_model->getNumberOfRegisteredStudents();
    switch (m_countdown.tick(registered, m_numberOfStudents)) {
    case RollCallCountdown::Step::NextPage:
        callGrid("changePage");
        break;
    case RollCallCountdown::Step::Finish:
        closeClicked();
        break;
    case RollCallCountdown::Step::None:
        break;
    }
    showSeconds();
}

void RollCallGUI::addTime()
{
    // The tick that follows does not wait for the timer: it shows the new time at once and acts on
    // it if the change makes a page turn or the end due.
    m_countdown.add(20);
    timetick();
}

void RollCallGUI::subtractTime()
{
    m_countdown.add(-20);
    timetick();
}

void RollCallGUI::closeEvent(QCloseEvent *event)
{
    // The event is refused so that the window stays open until the stop is complete and dismiss
    // hides it.
    event->ignore();
    if (!m_closing)
        closeClicked();
}

void RollCallGUI::keyPressEvent(QKeyEvent *event)
{
    // The base class is not called, because QDialog would hide the window on Escape right away.
    // Key_Return is the main key; the keypad's Enter is Key_Enter and does nothing here.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return) {
        event->ignore();
        if (!m_closing)
            closeClicked();
    }
    // Every other key is swallowed.
}

void RollCallGUI::changeEvent(QEvent *event)
{
    // The window is built at the first roll call and kept: a language chosen
    // since then reaches it here.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void RollCallGUI::retranslate()
{
    setWindowTitle(tr("Roll Call Registration"));
    ui->groupLabel->setText(tr("Group:"));
    ui->studentsLabel->setText(tr("Registered:"));
    ui->rollcallTimerLabel->setText(tr("Time remaining:"));
    // A language change while the stop is running must not turn the button's text back to Close.
    ui->close->setText(m_closing ? tr("Closing...") : tr("Close"));
    showInfo();
}

void RollCallGUI::showInfo()
{
    // The constructor comes here through retranslate, possibly without a model. loadData calls
    // again once the model is filled, so the text names the code length then in force.
    if (m_model)
        ui->info->setText(tr("Register by pressing the %1-letter code shown in your box: unregister by "
                             "pressing code \"DD\"")
                              .arg(m_model->getCodeLength()));
}

void RollCallGUI::showCounts()
{
    // Registered roster students out of the roster: a second remote or a
    // registration of somebody not on the roster changes nothing.
    const unsigned int registered = m_numberOfStudents ? m_model->getNumberOfRegisteredStudents() : 0;
    // With 12 of 30 students registered this reads 12/30.
    ui->registered->setText(QStringLiteral("%1/%2").arg(registered).arg(m_numberOfStudents));
}

void RollCallGUI::showSeconds()
{
    ui->timer->setText(QString::number(m_countdown.secondsLeft()));
}
