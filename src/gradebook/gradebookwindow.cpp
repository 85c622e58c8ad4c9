/*
 * Builds the grade sheet window, fills its table from the model and turns clicks on cells into
 * signals. Showing it runs the LMS check, then loadTableData() settles a missing roster and hands
 * over to loadTableDataWork(), which reads the sessions on a worker thread inside a nested event
 * loop, commits the model and calls fillTable(). Events still arrive during that wait, so
 * m_loading turns away a second load, cell clicks, closing and clearing. Row and column numbers
 * carry meaning: clickTarget() maps them back to sessions, remotes and students, so the table's
 * layout must stay in step with the model's rows.
 */
#include "gradebook/gradebookwindow.h"

#include "app/actionlist.h"
#include "foundation/iuserprompt.h"
#include "gradebook/gradebookfigures.h"
#include "gradebook/gradebookmenus.h"
#include "gradebook/gradebookstudentdialogs.h"
#include "gradebook/loadsessionsthread.h"
#include "gradebook/myqprogressdialog.h"
#include "gradebook/sessionviewwindow.h"
#include "lms/lmsconfig.h"
#include "records/clslectures.h"
#include "registration/remoteidfilehandler.h"
#include "roster/lmsmanagement.h"
#include "roster/registrationsync.h"
#include "roster/ui/rosterimport.h"
#include "settings/ui/settingswidget.h"
#include "settings/tallyvoxsettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QtMath>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

// QT_TRANSLATE_NOOP only marks the text for extraction; the translation happens when
// loadTableData() passes it to tr(). The context string must stay the class name, or tr() would
// not find the entry.
const char *const GradebookWindow::LMS_Roster_Not_Found_Message = QT_TRANSLATE_NOOP(
    "GradebookWindow",
    "There is no roster file present for the LMS selected in settings. Please check your settings to "
    "ensure you have selected the correct LMS. To manually import your roster, select Import Roster. "
    "Click OK to close this window.");

// The form has to exist before the signals are connected, since buildForm() creates the actions
// and the table. The settings pointer may be null, so its connection is guarded; the title then
// changes only when the window is shown or hidden.
GradebookWindow::GradebookWindow(CourseModel *courseModel, Controller *controller,
                                 MobivoxManager *manager, TallyvoxSettings *settings,
                                 LoanClicker *loanClicker, SettingsWidget *settingsWidget,
                                 QSettings *store, ResumeSessionParser *resumeParser,
                                 ActionList *actions, IDesignStyle *style,
                                 TallyvoxVariables *variables, QSplashScreen *splash,
                                 QWidget *parent)
    : QMainWindow(parent)
    , m_settings(settings)
    , m_settingsWidget(settingsWidget)
    , m_store(store)
    , m_actions(actions)
{
    Q_UNUSED(courseModel)
    Q_UNUSED(controller)
    Q_UNUSED(manager)
    Q_UNUSED(loanClicker)
    Q_UNUSED(resumeParser)
    Q_UNUSED(style)
    Q_UNUSED(variables)
    Q_UNUSED(splash)
    m_progress = new MyQProgressDialog(this);
    setWindowFlags(windowFlags() & ~Qt::CustomizeWindowHint);
    buildForm();

    // Centres the window with the size buildForm() gave it. For an available area of 1920 by 1080
    // at the origin, the centre is (959, 539), so a window of 990 by 650 goes to (464, 214).
    // Without a screen the position is left to the platform.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
    connect(m_downloads, &QAction::triggered, this, &GradebookWindow::actionDownloadsRequest);
    connect(m_help, &QAction::triggered, this, &GradebookWindow::actionTallyvox_HelpRequest);
    connect(m_table, &QTableWidget::itemClicked, this, &GradebookWindow::itemClicked);
    if (m_settings)
        connect(m_settings, &TallyvoxSettings::onCourseNameEditedSignal, this, &GradebookWindow::courseNameEdited);
    new GradebookStudentDialogs(this, manager, settings);
    m_sessionView = std::make_unique<SessionViewWindow>(this, courseModel, controller, manager, settings, store,
                                                        actions, style, variables);
    // A click goes through the signal rather than straight to the slot, so other objects can
    // listen for the same request.
    connect(this, &GradebookWindow::sessionViewRequested, this, &GradebookWindow::openSessionView);
}

// Defined here and not in the header because m_sessionView is a unique_ptr to a type the header
// only declares, and its deleter needs the full type. Members go in reverse order of declaration,
// so the review window is destroyed before m_model, whose lectures it was handed.
GradebookWindow::~GradebookWindow() = default;

// The order matters: the actions come first because the menus are built from them, and the two
// calls at the end write texts into the table, actions and menus made above.
void GradebookWindow::buildForm()
{
    setObjectName(QStringLiteral("GradebookWindow"));
    resize(990, 650);
    // The actions get no text here; retranslateForm() sets it, so that a language change can set
    // it again.
    auto makeAction = [this](const char *name, bool enabled) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };
    m_openGradebook = makeAction("actionOpen_Gradebook", false);
    m_deleteCourse = makeAction("actionDelete_Course", false);
    m_startNewSession = makeAction("actionStart_New_Session", false);
    m_resumeSession = makeAction("actionResume_Session", false);
    m_help = makeAction("actionTallyvox_Help", true);
    m_downloads = makeAction("actionDownloads", true);
    m_checkForUpdates = makeAction("actionCheck_for_Updates", false);
    m_loanClicker = makeAction("actionLoan_Clicker", false);
    m_startNewSession->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_resumeSession->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    m_loanClicker->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto *layout = new QVBoxLayout(central);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_table = new QTableWidget(central);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_table);
    setCentralWidget(central);

    // The braced list is matched by position, so an action moved within it would end up in another
    // action's place.
    const GradebookMenus menus =
        buildGradebookMenus(this, m_actions,
                            {m_openGradebook, m_loanClicker, m_deleteCourse, m_startNewSession, m_resumeSession, m_help,
                             m_downloads, m_checkForUpdates});
    m_menuFile = menus.file;
    m_menuCourse = menus.course;
    m_menuSession = menus.session;
    m_menuHelp = menus.help;
    if (m_actions && m_actions->gradebookToolbar) {
        m_actions->gradebookToolbar->setMovable(false);
        m_actions->gradebookToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        addToolBar(Qt::TopToolBarArea, m_actions->gradebookToolbar);
    }

    // A placeholder size until the first load. The five columns must exist before
    // updateHorizontalHeader() runs, because labels are given only to columns the table has.
    m_table->setRowCount(5);
    m_table->setColumnCount(5);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setShowGrid(true);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setVisible(false);
    // Sorting must stay off: clickTarget() and the student roster identify a row by its number,
    // and reordered rows would open the wrong student or remote.
    m_table->setSortingEnabled(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setDefaultSectionSize(30);
    m_table->horizontalHeader()->setDefaultSectionSize(110);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->horizontalHeader()->setStretchLastSection(false);
    // Interactive lets the teacher drag column widths, which updateHorizontalHeader() and
    // fillTable() then only ever enlarge.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    updateHorizontalHeader();
    retranslateForm();
}

// Runs once from buildForm() and again on each language change. It uses the actions and menus
// without null checks, so it must not be called before they are built. Column headers are handled
// separately by updateHorizontalHeader().
void GradebookWindow::retranslateForm()
{
    setWindowTitle(tr("MainWindow"));
    m_openGradebook->setText(tr("Open Gradebook"));
    m_deleteCourse->setText(tr("Delete Course"));
    m_startNewSession->setText(tr("Start New Session"));
    m_resumeSession->setText(tr("Resume Session"));
    m_help->setText(tr("Tallyvox Help"));
    m_downloads->setText(tr("Downloads"));
    m_checkForUpdates->setText(tr("Check for Update"));
    m_loanClicker->setText(tr("Loan Clicker"));
    m_menuFile->setTitle(tr("File"));
    m_menuCourse->setTitle(tr("Course"));
    m_menuSession->setTitle(tr("Session"));
    m_menuHelp->setTitle(tr("Help"));
}

// Labels the five fixed columns and then one column per session of the model. It is called after
// the column count is set, since labels beyond the last column are dropped.
void GradebookWindow::updateHorizontalHeader()
{
    QStringList labels{tr("Name"), tr("Course\nAverage"), tr("Course\nTotal"), tr("Performance\nTotal"),
                       tr("Participation\nTotal")};
    labels << m_model.headerLabels();
    m_table->setHorizontalHeaderLabels(labels);
    // The header item comes into being when the labels are set, so the alignment has to follow
    // that call. The other headers keep the centred default.
    if (QTableWidgetItem *name = m_table->horizontalHeaderItem(0))
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QStringList tips = m_model.headerToolTips();
    // Tip k belongs to session k, which sits in column 5 + k: the tip of session 2 goes on column
    // 7. The null check covers tips for columns the table does not have.
    for (int k = 0; k < tips.size(); ++k) {
        if (QTableWidgetItem *item = m_table->horizontalHeaderItem(5 + k))
            item->setToolTip(tips.at(k));
    }
    // Each column at least as wide as its header's longest line in the
    // language shown ("Unreadable record" was drawn "nreadable recor"); a
    // width the teacher set wider stays.
    QHeaderView *header = m_table->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const int needed = header->sectionSizeHint(c);
        if (header->sectionSize(c) < needed)
            header->resizeSection(c, needed);
    }
}

// The LMS check runs for hiding too, and its answer is not used here. The load finishes before
// show(), so the window appears with its table filled; after a cancelled load it still appears,
// with no rows.
void GradebookWindow::setDisplayWin(bool display)
{
    doLmsSyncAndCheck();
    m_displayWin = display;
    if (display) {
        loadTableData();
        show();
    } else {
        hide();
    }
}

// Picks which LMS actions are visible by whether the wizard's file exists. With the file, separate
// roster and score syncs replace the single sync and the import; without it the reverse holds, and
// the import is offered only for an LMS type other than 1. Actions missing from the list are
// skipped.
bool GradebookWindow::doLmsSyncAndCheck()
{
    auto setVisibleAction = [this](int id, bool visible) {
        if (QAction *a = m_actions ? m_actions->actions.value(id) : nullptr)
            a->setVisible(visible);
    };
    if (LMSManagement::lmsWizardXmlFileExists()) {
        LMSConfig config(QStringLiteral("./"));
        setVisibleAction(ActionList::GradebookSync, false);
        setVisibleAction(ActionList::GradebookSyncRoster, true);
        setVisibleAction(ActionList::GradebookSyncScores, true);
        setVisibleAction(ActionList::GradebookImportRoster, false);
        // One non-blank field among the five is enough to count as set up. Fields holding only
        // spaces count as blank.
        const bool noCredentials = config.getD2LuserID().trimmed().isEmpty()
                                   && config.getD2LuserKey().trimmed().isEmpty()
                                   && config.getInstSso().trimmed().isEmpty()
                                   && config.getUsername().trimmed().isEmpty()
                                   && config.getPassword().trimmed().isEmpty();
        if (noCredentials && config.getShowSetupWarning() && config.getAutoLogin()) {
            IUserPrompt::Box box;
            box.icon = IUserPrompt::Information;
            box.title = tr("Gradebook Setup");
            box.text = tr("Gradebook Setup");
            box.informativeText = tr("Your Gradebook has not been set up yet. Do you want to set up your Gradebook now?");
            box.buttons = {{tr("Gradebook Settings"), IUserPrompt::ActionRole, IUserPrompt::Ok},
                           {tr("Cancel"), IUserPrompt::RejectRole, IUserPrompt::Cancel}};
            box.parent = this;
            box.sheet = true;
            const int answer = UserPrompt::instance()->askBox(box);
            // Cleared whichever button was chosen, so Cancel also stops the question from being
            // asked again. The stored course map is emptied and saved before the settings window
            // opens.
            config.setShowSetupWarning(false);
            if (m_settings) {
                m_settings->setSelectedCourseMapForLms(QString());
                m_settings->saveToDisk();
            }
            // The conditional covers the whole && expression: page 2 needs both the settings and
            // the mobile tab, and null settings give page 1.
            if (answer == IUserPrompt::Ok && m_settingsWidget) {
                // The Gradebook page follows the web voting page when that one is shown.
                m_settingsWidget->displaySettingsWindow(true, m_settings && m_settings->getMobileTab() ? 2 : 1);
                return true;
            }
        }
        return false;
    }
    setVisibleAction(ActionList::GradebookSync, true);
    setVisibleAction(ActionList::GradebookSyncRoster, false);
    setVisibleAction(ActionList::GradebookSyncScores, false);
    setVisibleAction(ActionList::GradebookImportRoster, m_settings && m_settings->getLMSType() != 1);
    return false;
}

// Takes the course name from the store and keeps it in m_courseName, which courseNameEdited()
// compares against and openSessionView() passes on as the name of the course.
void GradebookWindow::refreshTitle()
{
    m_courseName = m_store ? m_store->value(QStringLiteral("lastCourseUsed")).toString() : QString();
    setWindowTitle(tr("%1").arg(m_courseName));
}

// show() and hide() both end up here, so the title is read afresh each time and picks up a course
// chosen while the window was hidden.
void GradebookWindow::setVisible(bool visible)
{
    refreshTitle();
    QMainWindow::setVisible(visible);
}

// The name passed in serves only to detect a change; the title itself is read again from the
// store.
void GradebookWindow::courseNameEdited(const QString &name)
{
    if (name != m_courseName)
        refreshTitle();
}

QString GradebookWindow::getCurrentCoursePath() const
{
    return m_settings ? m_settings->getCurrentCoursePath() : QString();
}

QString GradebookWindow::getCurrentCourseName() const
{
    return m_store ? m_store->value(QStringLiteral("lastCourseUsed")).toString() : QString();
}

// Returns a reference into the model, not a copy, as does getStudentInfo(). Copy the map if it is
// needed beyond the next load, which releases the course on show.
const QMap<QString, QString> &GradebookWindow::getClickerIDMap() const
{
    return m_model.registrations()->remoteToStudent;
}

const QMap<QString, CardData> &GradebookWindow::getStudentInfo() const
{
    return m_model.registrations()->studentCards;
}

bool GradebookWindow::loadTableData()
{
    // Without settings the type falls back to 1, which skips the roster question and goes straight
    // to the load.
    const unsigned int type = m_settings ? m_settings->getLMSType() : 1;
    if (!LMSManagement::lmsWizardXmlFileExists() && type != 1
        && LMSManagement::isInfoNeeded(LMSManagement::LMSType(type), getCurrentCoursePath())) {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::Information;
        box.text = tr(LMS_Roster_Not_Found_Message);
        box.buttons = {{tr("OK"), IUserPrompt::AcceptRole, IUserPrompt::Yes},
                       {tr("Import Roster"), IUserPrompt::RejectRole, IUserPrompt::No}};
        box.defaultButton = IUserPrompt::No;
        box.parent = this;
        box.sheet = true;
        // The import button answers No and is the default. The method then returns false even when
        // the import was accepted and its own load succeeded, so false does not mean that the
        // table is empty. OK goes on to load without the roster.
        if (UserPrompt::instance()->askBox(box) == IUserPrompt::No) {
            handleRosterImport_Action();
            return false;
        }
    }
    return loadTableDataWork();
}

// Blocks its caller until the worker is done while still handling events. The new course is read
// into the model's pending part and becomes the visible one only through commit(); each path past
// the guard ends by closing the progress dialog and clearing m_loading.
bool GradebookWindow::loadTableDataWork()
{
    // A second load from an event pumped by this one would replace what it fills.
    if (m_loading)
        return false;
    m_loading = true;
    m_keepLoading = true;
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->reset();
    m_progress->setValue(0);
    m_progress->show();

    // The course on show goes before the new one is read, so a reload never
    // holds two courses; a cancelled load leaves the table empty.
    m_table->setRowCount(0);
    m_model.release();
    // prepare() must come before pendingLectures(). The loader and the progress timer both use
    // that pointer, so the pending course may be neither committed nor discarded until the wait
    // below is over.
    m_model.prepare(getCurrentCoursePath(), m_settings ? m_settings->getLMSType() : 1);
    clsLectures *lectures = m_model.pendingLectures();
    const int files = lectures->numOfSessionFiles();

    // Has no parent and deletes itself through deleteLater() on finished(), so it must not be
    // touched after the wait. The connections are made before start(), so even a very short run
    // cannot finish unnoticed.
    auto *loader = new LoadSessionsThread(lectures, &m_keepLoading);
    QEventLoop wait;
    connect(loader, &QThread::finished, &wait, &QEventLoop::quit);
    connect(loader, &QThread::finished, loader, &QObject::deleteLater);
    // Cancelling only clears the flag the loader was given; it does not end the wait. The loader
    // therefore has always stopped before the pending lectures are discarded.
    const QMetaObject::Connection cancel = connect(m_progress, &QProgressDialog::canceled, this,
                                                   [this] { m_keepLoading = false; });
    // Shows how far the loader got; the wait itself ends on finished().
    QTimer progress;
    // Scales the file number to at most 90, leaving the rest for filling the table: file 5 of 20
    // gives 5 * 90 / 20 = 22. With no files the bar stays put, which also avoids a division by
    // zero.
    connect(&progress, &QTimer::timeout, this, [this, lectures, files] {
        if (files > 0)
            m_progress->setValue(qMin(90, lectures->currentSessionFileNumber * 90 / files));
    });
    progress.start(100);
    loader->start();
    emit sessionsLoadingStarted();
    wait.exec();
    progress.stop();
    disconnect(cancel);

    // The flag decides, not the loader's own result, so a Cancel pressed after the last record was
    // read but before finished() arrived still discards the course. Disconnecting first keeps the
    // dialog's closing from changing the flag.
    bool done = m_keepLoading;
    if (done) {
        // Must precede fillTable(), which draws the committed rows.
        m_model.commit();
        fillTable();
        // The names of unnamed records were known once they were read; they
        // are written after the table is shown, off this thread.
        m_model.lectures()->storeSessionNames();
    } else {
        m_model.discard();
    }
    closeProgressDialog();
    // Cleared last, so clicks and close requests stay ignored until the dialog is gone.
    m_loading = false;
    return done;
}

// Rebuilds the whole table from the committed model. Every row must hold a cell for each column,
// the five fixed ones plus one per session; with 3 sessions that makes 8 columns.
void GradebookWindow::fillTable()
{
    const QVector<GradebookModel::Row> &rows = m_model.rows();
    const int columns = m_model.sessionCount() + numOfFixedColumns;
    const QBrush blue(QColor(0, 0, 255, 255));
    const QBrush red(Qt::red);
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;

    // Repainting is held back while the cells are replaced. Nothing may return between here and
    // the matching call at the end, or the table would stay frozen.
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(0);
    // Stretching is off while the columns are counted and measured, so that the last one is
    // compared by its own width and not by the space left over; it is turned on again at the end.
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->setColumnCount(columns);
    m_table->setRowCount(rows.size());
    updateHorizontalHeader();
    for (int r = 0; r < rows.size(); ++r) {
        const GradebookModel::Row &row = rows.at(r);
        for (int c = 0; c < columns; ++c) {
            // These cells get no item at all, so the table emits no itemClicked for them.
            if (r == 0 && c < numOfFixedColumns)
                continue;
            const QString &text = row.cells.at(c);
            auto *item = new QTableWidgetItem(text);
            // The first matching case wins. A student's name is blue when registered and red when
            // not, while a session cell in the same row falls through to the absence test. Class
            // figures in the fixed rows are never marked red.
            if (r == 0) {
                item->setForeground(blue);
            } else if (c == 0 && row.kind == GradebookModel::UnregisteredRow) {
                item->setForeground(red);
            } else if (c == 0 && row.kind == GradebookModel::StudentRow) {
                item->setForeground(row.registered ? blue : red);
            } else if (row.kind != GradebookModel::FixedRow && text == GradebookFigures::absenceText()) {
                item->setForeground(red);
            }
            if (c != 0)
                item->setTextAlignment(centred);
            // The table takes ownership of the item and deletes it when the rows are removed.
            m_table->setItem(r, c, item);
        }
    }
    // The figures' row names are the program's own texts: their column grows
    // to the longest in the interface language (a student's long name may
    // still be cut, and a width the teacher set wider stays).
    // The cell draws its text inside a margin on each side, and its grid line
    // takes a pixel of the column.
    const int margin = 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1)
                       + (m_table->showGrid() ? 1 : 0);
    int nameWidth = m_table->columnWidth(0);
    for (const GradebookModel::Row &row : rows) {
        if (row.kind == GradebookModel::FixedRow && !row.cells.isEmpty())
            nameWidth = qMax(nameWidth, qCeil(QFontMetricsF(m_table->font()).horizontalAdvance(row.cells.at(0))) + margin);
    }
    m_table->setColumnWidth(0, nameWidth);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setUpdatesEnabled(true);
}

void GradebookWindow::closeProgressDialog()
{
    m_progress->reset();
    m_progress->setValue(m_progress->maximum());
    m_progress->hide();
}

// Does nothing during a load, because the model then holds the lectures the worker is filling. The
// column headers stay; only the rows go.
void GradebookWindow::clearLoadTableDataWork()
{
    if (m_loading)
        return;
    m_model.clear();
    m_table->setRowCount(0);
}

void GradebookWindow::updateTableData()
{
    loadTableData();
}

// An accepted import calls the load directly and not loadTableData(), so the missing roster
// question cannot come up a second time right after the import.
void GradebookWindow::handleRosterImport_Action()
{
    RosterImport dialog(m_settings, this);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::Sheet);
    if (dialog.exec() == QDialog::Accepted)
        loadTableDataWork();
}

// Sorts a cell by position. Session columns react only in row 0 and only when the cell shows the
// view text; otherwise only names in column 0 below the four fixed rows count. With 2 unregistered
// remotes, rows 4 and 5 are remotes, and row 6 onwards is looked up in the roster, whose keys are
// table rows.
GradebookWindow::ClickTarget GradebookWindow::clickTarget(int row, int column, const QString &text) const
{
    if (column >= numOfFixedColumns)
        return text == GradebookFigures::viewText() && row == 0 ? ClickTarget::Session : ClickTarget::Nothing;
    if (column != 0 || row < numOfFixedRows)
        return ClickTarget::Nothing;
    if (row < numOfFixedRows + maps().unregisteredClickerIDList.size())
        return ClickTarget::UnregisteredRemote;
    return maps().studentRoster.contains(row) ? ClickTarget::Student : ClickTarget::Nothing;
}

void GradebookWindow::itemClicked(QTableWidgetItem *item)
{
    if (!item || m_loading)
        return;
    switch (clickTarget(item->row(), item->column(), item->text())) {
    case ClickTarget::Session:
        // Turns the column into a session index: column 7 is session 2.
        emit sessionViewRequested(item->column() - numOfFixedColumns);
        break;
    case ClickTarget::UnregisteredRemote:
        emit unregisteredRemoteRequested(item->text());
        break;
    case ClickTarget::Student:
        emit studentDetailsRequested(item->row());
        break;
    case ClickTarget::Nothing:
        break;
    }
}

bool GradebookWindow::checkRosterFile()
{
    // Checked before the model, so a missing roster file ends the run without starting a load.
    if (!LMSManagement::checkRosterFile(m_settings->getLMSType(), m_settings->getCurrentCoursePath(), this))
        return false;
    // The run reads the loaded course. After a cancelled load there is none
    // (a reload lets the old one go first): it is read again, and if that is
    // cancelled too nothing runs, rather than a run over no remotes that
    // reports success.
    if (!m_model.isLoaded())
        return loadTableDataWork();
    return true;
}

// Collects what a registration run needs from the loaded course: the roster's students, the
// remotes seen in the sessions and the remote-to-student map. It starts no load itself, so call
// checkRosterFile() first.
RegistrationCourseData GradebookWindow::registrationData()
{
    RegistrationCourseData data;
    addRosterStudents(data, m_model.rosterEntryList());
    data.clickerIDs = getUniqueLectureClickerIDList();
    data.clickerIDMap = getClickerIDMap();
    return data;
}

// An unusable pair is refused before the file is touched, which lets the caller tell it apart from
// a write that failed. The loaded maps and the table are not updated here; reloadRegistrations()
// brings the change in.
IRegistrationCourse::WriteResult GradebookWindow::updateRemoteIDFile(const QString &remoteID,
                                                                    const QString &studentID)
{
    if (!RemoteIDFileHandler::recordProblem(remoteID, studentID).isEmpty())
        return WriteResult::Refused;
    RemoteIDFileHandler handler;
    return handler.deleteExistingRemoteIDAndAppendNewRemoteID(getCurrentCoursePath(), remoteID, studentID)
               ? WriteResult::Written
               : WriteResult::Failed;
}

void GradebookWindow::openSessionView(int k)
{
    // The index arrives through a public slot and is checked again here: with 3 sessions, 0 to 2
    // are accepted, and without a loaded course nothing opens.
    if (!m_model.lectures() || k < 0 || k >= m_model.sessionCount())
        return;
    m_sessionView->setSession(m_courseName, m_model.lectures(), k);
    m_sessionView->setVisible(true);
}

void GradebookWindow::actionTallyvox_HelpRequest()
{
    QDesktopServices::openUrl(QUrl(tr("https://support.tallyvox.example/")));
}

void GradebookWindow::actionDownloadsRequest()
{
    QDesktopServices::openUrl(QUrl(tr("https://support.tallyvox.example/downloads")));
}

// The file name goes through tr(), so a translation can point to a guide in its own language.
void GradebookWindow::actionUser_GuideRequest()
{
    //: User guide filename
    openUserGuide(tr("UserGuide.pdf"));
}

// Ignoring the event keeps Qt from closing the window; it is hidden by hand instead and can be
// shown again. During a load the request is dropped, since loadTableDataWork() is still waiting
// further down the call stack. hidden() comes last, when the course is already cleared.
void GradebookWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_loading)
        return;
    clearLoadTableDataWork();
    hide();
    emit hidden();
}

void GradebookWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateForm();
        // The table's own columns; a course's session columns keep their names.
        updateHorizontalHeader();
    }
    QMainWindow::changeEvent(event);
}

// Left empty on purpose of effect: without the base handler, which would ignore the event, the key
// counts as handled and goes no further. The actions' shortcuts still work, as Qt matches them
// before a key press is delivered.
void GradebookWindow::keyPressEvent(QKeyEvent *)
{
}

void GradebookWindow::keyReleaseEvent(QKeyEvent *)
{
}
