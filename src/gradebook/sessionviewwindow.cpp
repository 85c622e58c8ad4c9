/*
 * Shows a stored session question by question: thumbnails on the left, the chosen question's
 * answer and response table on the right. Edits to a question go through m_model, which writes the
 * record; when one is not stored, writeFailed() reloads what the record holds. Typed answers wait
 * in m_pendingAnswers, so commitPendingEdits() runs before the window moves to another question,
 * opens the summary or scoring dialog, or hides. Table signals are blocked while code fills cells,
 * because itemChanged() would take that for typing. Hiding the window closes the model and brings
 * the gradebook back.
 */
#include "gradebook/sessionviewwindow.h"

#include "app/actionlist.h"
#include "foundation/iuserprompt.h"
#include "gradebook/gradebookmenus.h"
#include "gradebook/gradebookresultschart.h"
#include "gradebook/gradebookwindow.h"
#include "gradebook/sessionsummary.h"
#include "gradebook/sessionviewscoring.h"
#include "gradebook/spinboxwithvalidator.h"
#include "gradebook/writefailedbox.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "settings/tallyvoxsettings.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleValidator>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

// Outside any namespace, as the resource initialiser needs.
static void initGradebookResources()
{
    Q_INIT_RESOURCE(gradebook);
}


namespace {

// A damaged record is told apart by the box writeFailed() shows.
bool notStored(SessionReviewModel::EditResult result)
{
    // Invalid is left out on purpose of this list: itemChanged() answers it by putting the old
    // points back, without a message box.
    return result == SessionReviewModel::EditResult::WriteFailed
           || result == SessionReviewModel::EditResult::Damaged
           || result == SessionReviewModel::EditResult::NotInRecord
           || result == SessionReviewModel::EditResult::NoEffect
           || result == SessionReviewModel::EditResult::Refused;
}

const QColor kCorrectColour(40, 205, 40);
const QColor kWrongColour(139, 0, 0);

QColor paletteColour(int row)
{
    // Used for the bars of a question that has no correct answer set. There are five colours; any
    // row outside 0 to 4 gets an invalid QColor.
    static const QColor colours[] = {QColor(23, 151, 221), QColor(197, 53, 104), QColor(238, 238, 0),
                                     QColor(132, 71, 214), QColor(233, 141, 0)};
    return row >= 0 && row < 5 ? colours[row] : QColor();
}

// Vote shares, votes and points sort as numbers ("9" below "10"); the
// number rides in Qt::UserRole.
class NumberItem : public QTableWidgetItem
{
public:
    NumberItem(const QString &text, double value)
        : QTableWidgetItem(text)
    {
        // Must be kept in step with the text: whoever changes a cell's text also sets this role,
        // or the column sorts by the old number.
        setData(Qt::UserRole, value);
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant a = data(Qt::UserRole);
        const QVariant b = other.data(Qt::UserRole);
        // An item without a number, such as a blank points cell, is compared by its text instead.
        if (a.isValid() && b.isValid())
            return a.toDouble() < b.toDouble();
        return QTableWidgetItem::operator<(other);
    }
};

// Points are typed through the scoring dialog's rule: 0 to 1000, 2 decimals.
class PointsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // The validator's parent is the editor, so it goes away when the cell editor is closed
            // and deleted.
            auto *validator = new QDoubleValidator(0, 1000, 2, line);
            validator->setNotation(QDoubleValidator::StandardNotation);
            line->setValidator(validator);
        }
        return editor;
    }
};

void setBarColour(QGraphicsScene *scene, const QColor &colour)
{
    // A bar is an empty scene seen through a view: the background is its colour and the view's
    // fixed width is its length. Recolouring therefore needs no change to the view.
    scene->setBackgroundBrush(QBrush(colour, Qt::SolidPattern));
}

} // namespace

SessionViewWindow::SessionViewWindow(GradebookWindow *gradebook, CourseModel *courseModel, Controller *controller,
                                     MobivoxManager *manager, TallyvoxSettings *settings, QSettings *store,
                                     ActionList *actions, IDesignStyle *style, TallyvoxVariables *variables,
                                     QWidget *parent)
    : QMainWindow(parent)
    , m_gradebook(gradebook)
    , m_courseModel(courseModel)
    , m_controller(controller)
    , m_manager(manager)
    , m_settings(settings)
    , m_store(store)
    , m_actions(actions)
    , m_style(style)
    , m_variables(variables)
{
    initGradebookResources();
    buildForm();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The available geometry leaves out areas such as a taskbar, and the window is centred in
        // what remains.
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
    connect(m_downloads, &QAction::triggered, this, &SessionViewWindow::actionDownloadsRequest);
    connect(m_help, &QAction::triggered, this, &SessionViewWindow::actionTallyvox_HelpRequest);
    if (m_actions) {
        // value() gives null for an action the list does not hold, and the connection is then
        // skipped. These actions come from outside and may fire while this window is hidden, so
        // both slots check isVisible().
        if (QAction *summary = m_actions->actions.value(ActionList::SessionSummary))
            connect(summary, &QAction::triggered, this, &SessionViewWindow::openSessionSummary);
        if (QAction *scoring = m_actions->actions.value(ActionList::SessionScoring))
            connect(scoring, &QAction::triggered, this, &SessionViewWindow::openSessionScoring);
    }
    connect(m_deleteQuestion, &QPushButton::clicked, this, &SessionViewWindow::deleteButtonClicked);
    connect(m_viewChart, &QPushButton::clicked, this, &SessionViewWindow::viewChartButtonClicked);
    connect(m_prevButton, &QPushButton::clicked, this, &SessionViewWindow::prevButtonClicked);
    connect(m_nextButton, &QPushButton::clicked, this, &SessionViewWindow::nextButtonClicked);
    // textEdited() is emitted for the user's typing and not for setText(), so filling the field
    // from the model does not create a pending edit.
    connect(m_correctAnswer, &QLineEdit::textEdited, this, &SessionViewWindow::correctAnswerEdited);
    connect(m_correctAnswer, &QLineEdit::editingFinished, this, &SessionViewWindow::correctAnswerEditingFinished);
    connect(m_significantFigures, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SessionViewWindow::significantFigureChanged);
    connect(m_table, &QTableWidget::itemClicked, this, &SessionViewWindow::itemClicked);
    connect(m_table, &QTableWidget::itemChanged, this, &SessionViewWindow::itemChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SessionViewWindow::itemDoubleClicked);
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &SessionViewWindow::sortChanged);
    connect(m_list, &QListWidget::currentItemChanged, this, &SessionViewWindow::questionImageSelectChanged);
    m_list->setMovement(QListView::Static);
}

SessionViewWindow::~SessionViewWindow()
{
    // The child table still exists at this point. Deleting an item takes it out of its table, so
    // the table does not delete it a second time.
    clearResponseRows();
}

// Creates the widgets in the order they are needed: the actions before the menus that list them,
// and the menus before retranslateForm(), which sets their titles.
void SessionViewWindow::buildForm()
{
    setObjectName(QStringLiteral("SessionViewWindow"));
    resize(1043, 650);
    auto makeAction = [this](const char *name, bool enabled) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };
    m_openGradebook = makeAction("actionOpen_Gradebook", false);
    m_loanClicker = makeAction("actionLoan_Clicker", false);
    m_loanClicker->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    m_deleteCourse = makeAction("actionDelete_Course", false);
    m_startSession = makeAction("actionStart_Session", false);
    m_startSession->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_resumeSession = makeAction("actionResume_Session", false);
    m_resumeSession->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    m_help = makeAction("actionTallyvox_Help", true);
    m_downloads = makeAction("actionDownloads", true);
    m_checkForUpdates = makeAction("actionCheck_for_Updates", false);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto *layout = new QHBoxLayout(central);
    m_list = new QListWidget(central);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedWidth(290);
    layout->addWidget(m_list);

    auto *right = new QWidget(central);
    right->setObjectName(QStringLiteral("widget"));
    auto *rows = new QVBoxLayout(right);
    rows->setContentsMargins(0, 0, 0, 0);

    auto *row1 = new QHBoxLayout;
    m_questionNum = new QLabel(right);
    m_questionNum->setObjectName(QStringLiteral("questionNum"));
    QFont big = m_questionNum->font();
    big.setPointSize(20);
    big.setWeight(75);
    m_questionNum->setFont(big);
    m_deleteQuestion = new QPushButton(right);
    m_deleteQuestion->setObjectName(QStringLiteral("deleteQuestion"));
    m_viewChart = new QPushButton(right);
    m_viewChart->setObjectName(QStringLiteral("viewChart"));
    m_viewChart->setIcon(QIcon(QStringLiteral(":/resources/Icons/Gradebook/view_chart.svg")));
    m_viewChart->setIconSize(QSize(16, 16));
    m_prevButton = new QPushButton(right);
    m_prevButton->setObjectName(QStringLiteral("prevButton"));
    m_prevButton->setIcon(QIcon(QStringLiteral(":/resources/Icons/left_arrow.svg")));
    m_prevButton->setIconSize(QSize(12, 12));
    m_nextButton = new QPushButton(right);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setIcon(QIcon(QStringLiteral(":/resources/Icons/right_arrow.svg")));
    m_nextButton->setIconSize(QSize(12, 12));
    row1->addWidget(m_questionNum);
    row1->addStretch();
    row1->addWidget(m_deleteQuestion);
    row1->addWidget(m_viewChart);
    row1->addWidget(m_prevButton);
    row1->addWidget(m_nextButton);
    rows->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    m_typeCaption = new QLabel(right);
    m_typeCaption->setObjectName(QStringLiteral("label_2"));
    m_typeOfQuestion = new QLabel(right);
    m_typeOfQuestion->setObjectName(QStringLiteral("typeOfQuestion"));
    row2->addWidget(m_typeCaption);
    row2->addWidget(m_typeOfQuestion);
    row2->addStretch();
    rows->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    m_correctAnswerLabel = new QLabel(right);
    m_correctAnswerLabel->setObjectName(QStringLiteral("correctAnswerLable"));
    m_correctAnswer = new QLineEdit(right);
    m_correctAnswer->setObjectName(QStringLiteral("correctAnswer"));
    row3->addWidget(m_correctAnswerLabel);
    row3->addWidget(m_correctAnswer);
    rows->addLayout(row3);

    auto *row4 = new QHBoxLayout;
    m_significantLabel = new QLabel(right);
    m_significantLabel->setObjectName(QStringLiteral("significantLabel"));
    m_significantFigures = new SpinBoxWithValidator(right);
    m_significantFigures->setObjectName(QStringLiteral("significantFigures"));
    m_significantFigures->setMaximumWidth(45);
    m_significantFigures->setInputMethodHints(Qt::ImhDigitsOnly);
    // A first range only; updateQuestionUI() sets the maximum that fits the question shown.
    m_significantFigures->setRange(1, 8);
    // A typed number is written once, not per digit.
    m_significantFigures->setKeyboardTracking(false);
    row4->addWidget(m_significantLabel);
    row4->addWidget(m_significantFigures);
    row4->addStretch();
    rows->addLayout(row4);

    m_table = new QTableWidget(right);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    rows->addWidget(m_table);
    layout->addWidget(right);
    setCentralWidget(central);

    m_table->setRowCount(5);
    m_table->setColumnCount(6);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setShowGrid(true);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setVisible(false);
    m_table->setSortingEnabled(true);
    m_table->setHorizontalHeaderLabels({QStringLiteral(" \u2713 "), tr("Response"), QString(85, QLatin1Char(' ')),
                                        tr("Vote %"), tr("Votes"), tr("Points")});
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->horizontalHeader()->setDefaultSectionSize(defaultSectionSize);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Share, votes and points are short numbers: at the window's first size
    // they stay in view beside the full bar column, yet as wide as their
    // header in the language shown. Set before the stretch, which never
    // shrinks the last column below the width it had then.
    for (int column : {int(PercentColumn), int(VotesColumn), int(PointsColumn)})
        m_table->setColumnWidth(column, qMax(70, headerTextWidth(column)));
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    if (QTableWidgetItem *first = m_table->horizontalHeaderItem(0))
        first->setTextAlignment(Qt::AlignCenter);
    // The view does not own its delegate, so the table is made its parent to have it deleted.
    m_table->setItemDelegateForColumn(PointsColumn, new PointsDelegate(m_table));

    const GradebookMenus menus =
        buildGradebookMenus(this, m_actions,
                            {m_openGradebook, m_loanClicker, m_deleteCourse, m_startSession, m_resumeSession, m_help,
                             m_downloads, m_checkForUpdates});
    m_menuFile = menus.file;
    m_menuCourse = menus.course;
    m_menuSession = menus.session;
    m_menuHelp = menus.help;
    if (m_actions && m_actions->sessionViewToolbar)
        addToolBar(Qt::TopToolBarArea, m_actions->sessionViewToolbar);
    retranslateForm();
}

// Measures the width the style needs for one column's caption. buildForm() takes at least 70
// pixels, so a caption that needs 55 still gives 70, while one that needs 90 gives 90.
int SessionViewWindow::headerTextWidth(int column) const
{
    // The header's own hint counts room for a sort arrow in every column;
    // only the sorted one shows it.
    QHeaderView *header = m_table->horizontalHeader();
    // A new option carries no sort indicator, so the style adds no room for an arrow. A column
    // without a header item is measured as empty text.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = column;
    option.orientation = Qt::Horizontal;
    option.text = m_table->horizontalHeaderItem(column) ? m_table->horizontalHeaderItem(column)->text() : QString();
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

void SessionViewWindow::retranslateForm()
{
    m_menuFile->setTitle(tr("File"));
    m_menuCourse->setTitle(tr("Course"));
    m_menuSession->setTitle(tr("Session"));
    m_menuHelp->setTitle(tr("Help"));
    m_openGradebook->setText(tr("Open Gradebook"));
    m_loanClicker->setText(tr("Loan Clicker"));
    m_deleteCourse->setText(tr("Delete Course"));
    m_startSession->setText(tr("Start Session"));
    m_resumeSession->setText(tr("Resume Session"));
    m_help->setText(tr("Tallyvox Help"));
    m_downloads->setText(tr("Downloads"));
    m_checkForUpdates->setText(tr("Check for Update"));
    m_deleteQuestion->setText(tr("Delete Question"));
    m_deleteQuestion->setToolTip(tr("Delete question."));
    m_viewChart->setText(tr("View Chart"));
    m_viewChart->setToolTip(tr("View actual results chart from polling session."));
    m_typeCaption->setText(tr("Question Type:"));
    m_correctAnswerLabel->setText(tr("Correct Answer:"));
    m_significantLabel->setText(tr("Significant Figures:"));
}

// Built with the gradebook at start-up, maybe before the language is chosen.
void SessionViewWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateForm();
    QMainWindow::changeEvent(event);
}

void SessionViewWindow::setSession(const QString &courseName, clsLectures *lectures, int index)
{
    // Answers still pending belong to the session shown before; they are dropped here so that no
    // later commit writes them into the new one.
    m_answersPending = false;
    m_courseName = courseName;
    m_model.open(lectures, index, m_settings ? m_settings->getCurrentCoursePath() : QString());
    clsSession *session = m_model.session();
    setSessionViewWindowTitle(session);
    fillData(session);
    if (m_model.questionCount() > 0) {
        // With signals on, selecting the row would run questionImageSelectChanged(), although
        // loadQuestionWindowData() below loads the question anyway.
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(0);
    }
    const QString unreadable = m_model.unreadableMessage();
    if (!unreadable.isEmpty()) {
        // Nothing of the session before may stay on show under this title.
        clearResponseRows();
        m_table->setRowCount(0);
        m_typeOfQuestion->clear();
        m_correctAnswer->clear();
        m_correctAnswer->setEnabled(false);
        m_deleteQuestion->setEnabled(false);
        m_viewChart->setEnabled(false);
        m_prevButton->setEnabled(false);
        m_nextButton->setEnabled(false);
        m_questionNum->setText(unreadable);
        return;
    }
    loadQuestionWindowData(session);
}

void SessionViewWindow::setSessionViewWindowTitle(clsSession *)
{
    setWindowTitle(m_model.title());
}

void SessionViewWindow::fillData(clsSession *)
{
    // clear() and refilling can change the current item, which would otherwise reach
    // questionImageSelectChanged() in the middle of the rebuild. The selection is lost here;
    // deleteButtonClicked() restores it with selectCurrentRow().
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(278, 278));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(true);
    for (const SessionReviewModel::Thumbnail &thumbnail : m_model.thumbnails()) {
        auto *item = new QListWidgetItem(QIcon(thumbnail.imagePath), thumbnail.text());
        m_list->addItem(item);
        if (thumbnail.deleted)
            item->setForeground(QBrush(Qt::red, Qt::SolidPattern));
    }
}

void SessionViewWindow::updateWholeUI(clsSession *session)
{
    setSessionViewWindowTitle(session);
    // Comes before the two calls below, which take the thumbnails and the question from the model.
    m_model.reloadQuestions();
    fillData(session);
    loadQuestionWindowData(session);
}

QString SessionViewWindow::questionTypeDisplay(unsigned int row) const
{
    if (!m_model.session())
        return QString();
    // Rows count from 0 and the record's questions from 1, so row 0 asks for question 1.
    return SessionReviewModel::typeDisplay(
        m_model.session()->getTypeOfQuestion(int(row) + 1).trimmed().toUpper());
}

// Loads the model's current question into the right side of the window. The session passed in is
// not used: m_model decides what is shown. Nothing happens when no session is open or the current
// index lies past the last question.
void SessionViewWindow::loadQuestionWindowData(clsSession *)
{
    if (!m_model.isOpen() || m_model.current() >= m_model.questionCount())
        return;
    const QSignalBlocker blocker(m_table);
    // Whatever was typed and not committed is dropped here, so callers that mean to keep it run
    // commitPendingEdits() first.
    m_answersPending = false;
    // Sets m_type, which the chart button below and the later edit handlers rely on.
    updateQuestionUI();
    const bool deleted = m_model.isDeleted();
    m_correctAnswer->setEnabled(!deleted);
    m_deleteQuestion->setEnabled(true);
    m_deleteQuestion->setText(deleted ? tr("Undelete Question") : tr("Delete Question"));
    m_deleteQuestion->setToolTip(deleted ? tr("Undelete question.") : tr("Delete question."));
    // Decided again after updateQuestionUI(), which looks at the type alone; a deleted question
    // has its chart button disabled too.
    m_viewChart->setEnabled(!deleted && m_type != QLatin1String("LA"));
    m_table->setEnabled(!deleted);
    m_significantFigures->setEnabled(!deleted);
    // The old rows go before the new ones are made, because rebuildTable() enters its items and
    // bars under the row keys.
    clearResponseRows();
    rebuildTable();
}

void SessionViewWindow::updateQuestionUI()
{
    m_type = m_model.type();
    m_typeOfQuestion->setText(SessionReviewModel::typeDisplay(m_type));
    // current() counts from 0, so the first question is shown as "Question 1".
    m_questionNum->setText(tr("Question %1").arg(m_model.current() + 1));
    const bool numeric = m_type == QLatin1String("NU");
    const bool shortAnswer = m_type == QLatin1String("AN");
    const bool longAnswer = m_type == QLatin1String("LA");
    m_correctAnswerLabel->setVisible(!longAnswer);
    m_correctAnswer->setVisible(!longAnswer);
    m_significantLabel->setVisible(numeric || shortAnswer);
    m_significantFigures->setVisible(numeric || shortAnswer);
    if (numeric || shortAnswer) {
        m_significantLabel->setText(numeric ? tr("Significant Figures:") : tr("Significant Characters:"));
        // A lower maximum clamps the value and emits valueChanged(): with 8 shown and a new
        // maximum of 5 the box drops to 5. Unblocked, significantFigureChanged() would store that
        // as the user's choice.
        const QSignalBlocker blocker(m_significantFigures);
        m_significantFigures->setMaximum(m_model.significantMaximum());
        m_significantFigures->setValue(m_model.significant());
    }
    m_viewChart->setEnabled(!longAnswer);
    m_nextButton->setEnabled(m_model.canGoForward());
    m_prevButton->setEnabled(m_model.canGoBack());
}

// Deletes the items and bars of the question shown and empties the maps, so that a later lookup by
// key cannot find a deleted pointer. Bars go through deleteLater() and live until control is back
// in the event loop.
void SessionViewWindow::clearResponseRows()
{
    for (QVector<QTableWidgetItem *> &items : responseRowItems) {
        for (QTableWidgetItem *item : items)
            delete item;
    }
    for (const auto &bar : qAsConst(responseBarWidgets)) {
        bar.first->deleteLater();
        bar.second->deleteLater();
    }
    responseRowItems.clear();
    responseBarWidgets.clear();
    responseCorrectFlags.clear();
}

// Builds one table row per response from the model's question and files its items, its bar and its
// correct flag under the response's key. The other methods look rows up by that key, so they do
// not depend on how the table is sorted. The caller has blocked the table's signals and cleared
// the old rows.
void SessionViewWindow::rebuildTable()
{
    const SessionReviewModel::Question question = m_model.question();
    const bool longAnswer = question.type == QLatin1String("LA");
    const bool hasAnswer = !question.answerText.isEmpty();
    m_correctAnswer->setText(question.answerText);

    // With sorting on, setting a cell in the sorted column could move the row at once, and the
    // remaining cells of the same response would land in another row.
    m_table->setSortingEnabled(false);
    m_table->setRowCount(question.rows.size());
    m_table->setColumnCount(6);
    // The tick needs no more than its box.
    m_table->setColumnWidth(CheckColumn, 40);
    // Long answers get the wider text column, and their bars are hidden.
    m_table->setColumnWidth(ResponseColumn, longAnswer ? respColLongAnswerWidth : respColDefaultWidth);
    m_table->setColumnHidden(BarColumn, longAnswer);
    const Qt::ItemFlags fixed = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int r = 0; r < question.rows.size(); ++r) {
        const SessionReviewModel::ResponseRow &row = question.rows.at(r);
        QVector<QTableWidgetItem *> items(6, nullptr);
        auto *check = new QTableWidgetItem;
        check->setFlags(fixed | Qt::ItemIsUserCheckable);
        check->setCheckState(row.correct ? Qt::Checked : Qt::Unchecked);
        // The tick cell carries the row's key. itemClicked() and itemChanged() read it from here,
        // since neither the row number nor the translated text identifies a response.
        check->setData(Qt::StatusTipRole, row.key);
        items[CheckColumn] = check;
        // The other responses' row is named in the interface language; its
        // key stays the one the record stores.
        auto *response = new QTableWidgetItem(row.other ? tr("[ Other Response ]") : row.text);
        response->setFlags(fixed);
        response->setTextAlignment(longAnswer ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight));
        items[ResponseColumn] = response;
        // A response without points text gets a plain item: it has no number to sort by and stays
        // read-only, even when the response is correct.
        const bool blank = row.pointsText.isEmpty();
        auto *percent = new NumberItem(row.percentText, row.percentage);
        auto *votes = new NumberItem(row.votesText, row.votes);
        auto *points = blank ? new QTableWidgetItem : new NumberItem(row.pointsText, row.points);
        for (QTableWidgetItem *item : {static_cast<QTableWidgetItem *>(percent), static_cast<QTableWidgetItem *>(votes),
                                       points}) {
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            item->setFlags(fixed);
        }
        // Points can be typed only for a correct response; setRowCorrect() keeps to the same rule
        // when ticks change later.
        if (row.correct && !blank)
            points->setFlags(fixed | Qt::ItemIsEditable);
        items[PercentColumn] = percent;
        items[VotesColumn] = votes;
        items[PointsColumn] = points;
        responseRowItems.insert(row.key, items);
        responseCorrectFlags.insert(row.key, row.correct);

        // Once the question has an answer, correct rows are green and the others dark red. Without
        // one, the colour just tells the rows apart.
        const QColor colour = hasAnswer ? (row.correct ? kCorrectColour : kWrongColour) : paletteColour(r);
        auto *scene = new QGraphicsScene(this);
        setBarColour(scene, colour);
        auto *view = new QGraphicsView(scene, this);
        view->setFixedHeight(20);
        view->setFixedWidth(row.barWidth);
        view->setFrameShape(QFrame::NoFrame);
        view->setLayoutDirection(Qt::LayoutDirectionAuto);
        responseBarWidgets.insert(row.key, qMakePair(scene, view));
        m_table->setCellWidget(r, BarColumn, view);
        // The bar column is missing from this list because it holds a cell widget; its entry in
        // items stays null.
        for (int c : {int(CheckColumn), int(ResponseColumn), int(PercentColumn), int(VotesColumn), int(PointsColumn)})
            m_table->setItem(r, c, items[c]);
    }
    if (longAnswer)
        m_table->sortItems(VotesColumn, Qt::DescendingOrder);
    m_table->resizeRowsToContents();
    m_table->setSortingEnabled(true);
    // The header has to show the order used above. If this changes the indicator, sortChanged()
    // sorts once more by the same column and order.
    if (longAnswer)
        m_table->horizontalHeader()->setSortIndicator(VotesColumn, Qt::DescendingOrder);

    // A line edit does not delete the validator it replaces, and these have the edit as parent, so
    // they would pile up with each question shown.
    delete m_correctAnswer->validator();
    // Multiple choice takes a single letter from A to E in either case; other types accept any
    // text here.
    if (question.type == QLatin1String("MC"))
        m_correctAnswer->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[A-Ea-e]{1,1}")), m_correctAnswer));
    else
        m_correctAnswer->setValidator(nullptr);
}

// Carries a changed tick over to the row's points cell, its flag and its bar. A key without a row
// gives an empty item list and a null scene, and both are checked before use.
void SessionViewWindow::setRowCorrect(const QString &key, bool correct)
{
    const QVector<QTableWidgetItem *> items = responseRowItems.value(key);
    if (items.size() > PointsColumn && items[PointsColumn] && !items[PointsColumn]->text().isEmpty()) {
        const Qt::ItemFlags fixed = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        items[PointsColumn]->setFlags(correct ? fixed | Qt::ItemIsEditable : fixed);
    }
    responseCorrectFlags[key] = correct;
    if (QGraphicsScene *scene = responseBarWidgets.value(key).first)
        setBarColour(scene, correct ? kCorrectColour : kWrongColour);
}

void SessionViewWindow::updateCheckBoxAndBarGraphUI(const QStringList &answers)
{
    // setRowCorrect() changes the flags of points items, which emits itemChanged(); unblocked, the
    // slot would store the points as though they had been typed.
    const QSignalBlocker blocker(m_table);
    for (auto it = responseRowItems.cbegin(); it != responseRowItems.cend(); ++it) {
        QTableWidgetItem *check = it.value().value(CheckColumn);
        if (!check)
            continue;
        // The key on the tick cell is compared with the typed answers, so this updates the ticks
        // from the text. updateCorrectAnswerAndBarGraphUI() goes the opposite way.
        const bool correct = SessionReviewModel::namesRow(answers, check->data(Qt::StatusTipRole).toString());
        check->setCheckState(correct ? Qt::Checked : Qt::Unchecked);
        setRowCorrect(it.key(), correct);
    }
}

// Reads the ticks, recolours the rows, writes the matching text into the answer field and stores
// the answers. Setting the text emits no textEdited(), so this does not come back as a pending
// edit.
void SessionViewWindow::updateCorrectAnswerAndBarGraphUI()
{
    QStringList ticked;
    {
        const QSignalBlocker blocker(m_table);
        for (auto it = responseRowItems.cbegin(); it != responseRowItems.cend(); ++it) {
            QTableWidgetItem *check = it.value().value(CheckColumn);
            const bool correct = check && check->checkState() == Qt::Checked;
            if (correct)
                ticked << it.key();
            setRowCorrect(it.key(), correct);
        }
    }
    const QStringList answers = m_model.answersFromTicks(ticked, responseRowItems.keys());
    m_correctAnswer->setText(SessionReviewModel::typedText(answers));
    // On failure the question is rebuilt from the record, which takes back the ticks and the text
    // set above.
    if (notStored(m_model.storeCorrectAnswers(answers)))
        writeFailed();
}

// Brings the points cells in line with the model after answers were stored or points refused. An
// empty key refreshes the ordinary rows alone; the key of the other responses' row, in a long
// answer question, also sets that row's points from its tick.
void SessionViewWindow::updatePointsValueUI(const QString &key, Qt::CheckState state)
{
    const QSignalBlocker blocker(m_table);
    for (const SessionReviewModel::ResponseRow &row : m_model.question().rows) {
        if (row.other)
            continue;
        QTableWidgetItem *points = responseRowItems.value(row.key).value(PointsColumn);
        // Blank points are left alone, and a cell is rewritten only when its text differs. The
        // number for sorting is set together with the text.
        if (points && !row.pointsText.isEmpty() && points->text() != row.pointsText) {
            points->setText(row.pointsText);
            points->setData(Qt::UserRole, row.points);
        }
    }
    if (m_type == QLatin1String("LA") && key == SessionReviewModel::otherResponseKey) {
        if (QTableWidgetItem *points = responseRowItems.value(key).value(PointsColumn)) {
            const double value = m_model.otherRowPoints(state == Qt::Checked);
            points->setText(SessionReviewModel::pointsText(value));
            points->setData(Qt::UserRole, value);
        }
    }
}

// Tells the user why an edit did not take effect and then loads the question again. A refusal from
// the model has its own box, as its text explains more than a failed write would.
void SessionViewWindow::writeFailed()
{
    const QString path = m_model.session() ? m_model.session()->filePath : QString();
    if (!m_model.refusal().isEmpty()) {
        // Refused, or written but not in the scores: the teacher is told,
        // not shown "stored".
        IUserPrompt::Box box;
        box.icon = IUserPrompt::Warning;
        box.title = tr("Change not counted");
        box.text = m_model.refusal();
        box.informativeText = path;
        box.parent = this;
        box.sheet = true;
        UserPrompt::instance()->askBox(box);
    } else {
        showWriteFailed(this, path, m_model.session() ? m_model.session()->editError() : QString());
    }
    // Cleared before the reload, so the refused answers are not tried again by the next commit.
    m_answersPending = false;
    if (m_model.isOpen()) {
        // The question as the record still has it.
        m_model.session()->processScoringInfo();
        loadQuestionWindowData(m_model.session());
    }
}

// Stores the typed answers if there are any. False means that the write failed and the question
// has been loaded again, so table items a caller obtained earlier no longer exist.
bool SessionViewWindow::commitPendingEdits()
{
    if (!m_answersPending || !m_model.isOpen())
        return true;
    // Cleared before the write: the message box of a failure can take the focus from the field,
    // and the editingFinished() this causes would otherwise store the same answers again.
    m_answersPending = false;
    if (notStored(m_model.storeCorrectAnswers(m_pendingAnswers))) {
        writeFailed();
        return false;
    }
    updatePointsValueUI(QString(), Qt::Unchecked);
    return true;
}

void SessionViewWindow::correctAnswerEdited(const QString &)
{
    QString text = m_correctAnswer->text();
    const QString normal = m_model.normalizeTyped(text);
    if (normal != text) {
        // setText() moves the cursor to the end, so its place is put back; someone correcting the
        // first letter can go on typing there.
        const int cursor = m_correctAnswer->cursorPosition();
        m_correctAnswer->setText(normal);
        m_correctAnswer->setCursorPosition(cursor);
        text = normal;
    }
    // Only remembered here. The ticks and bars follow each keystroke, while the record is written
    // when editing finishes or another action commits.
    m_pendingAnswers = SessionReviewModel::typedAnswers(text);
    m_answersPending = true;
    updateCheckBoxAndBarGraphUI(m_pendingAnswers);
}

// Enter and the later loss of focus can both lead here for one edit; the second call finds nothing
// pending.
void SessionViewWindow::correctAnswerEditingFinished()
{
    commitPendingEdits();
}

void SessionViewWindow::itemClicked(QTableWidgetItem *item)
{
    if (!item || item->column() != CheckColumn || !m_model.isOpen())
        return;
    // Has to stop on failure: writeFailed() rebuilt the table, and item was deleted with the old
    // rows.
    if (!commitPendingEdits())
        return;
    // Key and state are copied out now, because a failed write in
    // updateCorrectAnswerAndBarGraphUI() rebuilds the rows and deletes item before
    // updatePointsValueUI() needs them.
    const QString key = item->data(Qt::StatusTipRole).toString();
    const Qt::CheckState state = item->checkState();
    // Multiple choice has one correct answer here: ticking B while A is ticked clears A before the
    // ticks are read.
    if (m_type == QLatin1String("MC") && state == Qt::Checked) {
        const QSignalBlocker blocker(m_table);
        for (auto it = responseRowItems.cbegin(); it != responseRowItems.cend(); ++it) {
            QTableWidgetItem *check = it.value().value(CheckColumn);
            if (check && check != item)
                check->setCheckState(Qt::Unchecked);
        }
    }
    updateCorrectAnswerAndBarGraphUI();
    updatePointsValueUI(key, state);
}

// Handles points typed into a cell; changes in other columns are ignored. The tick cell of the
// same row supplies the key under which the points are stored.
void SessionViewWindow::itemChanged(QTableWidgetItem *item)
{
    if (!item || item->column() != PointsColumn || !m_model.isOpen())
        return;
    QTableWidgetItem *check = m_table->item(item->row(), CheckColumn);
    if (!check)
        return;
    const QString key = check->data(Qt::StatusTipRole).toString();
    switch (m_model.storePoints(key, item->text())) {
    case SessionReviewModel::EditResult::Stored: {
        // Setting the sort number emits itemChanged() again, which would store the same points a
        // second time.
        const QSignalBlocker blocker(m_table);
        bool ok = false;
        const double value = QLocale().toDouble(item->text().trimmed(), &ok);
        item->setData(Qt::UserRole, value);
        break;
    }
    case SessionReviewModel::EditResult::Invalid:
        // Not a number: nothing written, the cell shows the stored points.
        updatePointsValueUI(QString(), Qt::Unchecked);
        {
            // updatePointsValueUI() skips the row of the other responses, so a cell that still
            // differs is restored from the number in Qt::UserRole, which the typing did not
            // change.
            const QSignalBlocker blocker(m_table);
            if (item->text() != SessionReviewModel::pointsText(item->data(Qt::UserRole).toDouble()))
                item->setText(SessionReviewModel::pointsText(item->data(Qt::UserRole).toDouble()));
        }
        return;
    case SessionReviewModel::EditResult::WriteFailed:
    case SessionReviewModel::EditResult::Damaged:
    case SessionReviewModel::EditResult::NotInRecord:
    case SessionReviewModel::EditResult::NoEffect:
    case SessionReviewModel::EditResult::Refused:
        writeFailed();
        return;
    }
}

void SessionViewWindow::significantFigureChanged(int value)
{
    if (!m_model.isOpen())
        return;
    // Typed answers go first, since the reload at the end would drop them.
    commitPendingEdits();
    if (notStored(m_model.storeSignificant(value))) {
        writeFailed();
        return;
    }
    loadQuestionWindowData(m_model.session());
}

void SessionViewWindow::sortChanged(int column, Qt::SortOrder order)
{
    m_table->sortItems(column, order);
    // Row heights belong to positions and do not move with the sorted items, so they are fitted
    // again.
    m_table->resizeRowsToContents();
}

void SessionViewWindow::selectCurrentRow()
{
    // The list merely follows the model here. With signals on, the selection would load the
    // question another time.
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentRow(m_model.current());
}

void SessionViewWindow::prevButtonClicked()
{
    // Must come before back(): the model stores answers for its current question, so after the
    // move they would go to the wrong one.
    commitPendingEdits();
    m_model.back();
    selectCurrentRow();
    loadQuestionWindowData(m_model.session());
}

void SessionViewWindow::nextButtonClicked()
{
    // Commits before the move for the same reason as in prevButtonClicked().
    commitPendingEdits();
    m_model.forward();
    selectCurrentRow();
    loadQuestionWindowData(m_model.session());
}

void SessionViewWindow::questionImageSelectChanged(QListWidgetItem *, QListWidgetItem *)
{
    // Read before the commit, so the chosen row is still the target when a failed write reloads
    // the old question. It is -1 when nothing is selected.
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    commitPendingEdits();
    // The question is loaded only if the model accepted the new row.
    if (m_model.setCurrent(row))
        loadQuestionWindowData(m_model.session());
}

// Switches the current question between deleted and not deleted. Deleting asks first, undeleting
// does not. Returns true only when the change was stored; a cancelled box gives false without a
// message.
bool SessionViewWindow::deleteButtonClicked()
{
    if (!m_model.isOpen() || m_model.questionCount() == 0)
        return false;
    commitPendingEdits();
    bool changed = false;
    if (m_model.isDeleted()) {
        changed = m_model.setDeleted(false) == SessionReviewModel::EditResult::Stored;
    } else {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::Question;
        box.title = tr("Delete Question");
        box.text = tr("Are you sure you want to delete this question? Deleting a question will permanently remove "
                      "it along with all of the student data from the session.");
        box.buttons = {{tr("Delete"), IUserPrompt::AcceptRole, IUserPrompt::Ok},
                       {tr("Cancel"), IUserPrompt::RejectRole, IUserPrompt::Cancel}};
        box.defaultButton = IUserPrompt::Cancel;
        box.parent = this;
        box.sheet = true;
        // Any answer other than Ok, a dismissed box included, leaves the question as it is.
        if (UserPrompt::instance()->askBox(box) != IUserPrompt::Ok) {
            selectCurrentRow();
            return false;
        }
        changed = m_model.setDeleted(true) == SessionReviewModel::EditResult::Stored;
    }
    if (changed) {
        setSessionViewWindowTitle(m_model.session());
        // The list is rebuilt so that the thumbnail gains or loses its red text; this clears the
        // selection, which selectCurrentRow() sets again below.
        fillData(m_model.session());
        loadQuestionWindowData(m_model.session());
    } else {
        writeFailed();
    }
    selectCurrentRow();
    return changed;
}

void SessionViewWindow::openSessionSummary()
{
    if (!m_model.isOpen() || !isVisible())
        return;
    // Done before the dialog opens, so its class average is read after the typed answers were
    // stored.
    commitPendingEdits();
    clsLectures *lectures = m_model.lectures();
    const int index = m_model.sessionIndex();
    SessionSummary dialog(m_courseName, m_settings, lectures, index, false, this);
    if (dialog.exec() == QDialog::Accepted) {
        if (dialog.setNewSessionName())
            setSessionViewWindowTitle(m_model.session());
    } else if (dialog.needUpdateGradebookMainWin()) {
        // The session was deleted, so there is nothing left to review. setVisible() closes the
        // model and has the gradebook reload its table.
        setVisible(false);
    }
}

void SessionViewWindow::openSessionScoring()
{
    if (!m_model.isOpen() || !isVisible())
        return;
    commitPendingEdits();
    SessionViewScoring dialog(m_courseName, m_settings, m_model.lectures(), m_model.sessionIndex(), false, this);
    if (dialog.exec() == QDialog::Accepted)
        loadQuestionWindowData(m_model.session());
    else if (dialog.needUpdateGradebookMainWin())
        setVisible(false);
}

void SessionViewWindow::viewChartButtonClicked()
{
    if (!m_model.isOpen())
        return;
    GradebookResultsChart dialog(m_model.session()->getChartImage(m_model.number()), this);
    dialog.exec();
}

void SessionViewWindow::itemDoubleClicked(QListWidgetItem *item)
{
    if (!m_model.isOpen() || !item)
        return;
    // The picture is that of the model's current question. The first click of the double click has
    // already made this item current, so the picture and the title taken from item belong
    // together.
    GradebookResultsChart dialog(m_model.session()->getDesktopImage(m_model.number()), this);
    dialog.setWindowTitle(item->data(Qt::DisplayRole).toString().trimmed());
    dialog.exec();
}

void SessionViewWindow::actionTallyvox_HelpRequest()
{
    // The address goes through tr(), so a translation can lead to a page in its own language; the
    // other support links work the same way.
    QDesktopServices::openUrl(QUrl(tr("https://support.tallyvox.example/")));
}

void SessionViewWindow::actionDownloadsRequest()
{
    QDesktopServices::openUrl(QUrl(tr("https://support.tallyvox.example/downloads")));
}

void SessionViewWindow::actionVideo_TutorialsRequest()
{
    QDesktopServices::openUrl(QUrl(tr("https://support.tallyvox.example/videos")));
}

void SessionViewWindow::actionCustomer_SupportRequest()
{
    QDesktopServices::openUrl(QUrl(tr("https://support.tallyvox.example/contact")));
}

void SessionViewWindow::actionUser_GuideRequest()
{
    //: User guide filename
    openUserGuide(tr("UserGuide.pdf"));
}

// The one place where review and gradebook change over, reached through show(), hide() and
// closeEvent() alike. Showing this window hides the gradebook; hiding it commits typed answers,
// closes the model, reloads the gradebook and shows it.
void SessionViewWindow::setVisible(bool visible)
{
    const bool wasVisible = isVisible();
    // Runs while the model is still open, as commitPendingEdits() stores nothing after close().
    if (!visible && wasVisible)
        commitPendingEdits();
    QMainWindow::setVisible(visible);
    // A call that does not change the visibility stops here, so hiding a hidden window does not
    // bring up the gradebook.
    if (!m_gradebook || visible == wasVisible)
        return;
    if (visible) {
        m_gradebook->hide();
        return;
    }
    // The gradebook's reload replaces the session list this window points into.
    m_model.close();
    m_gradebook->updateTableData();
    m_gradebook->show();
}

void SessionViewWindow::setDisplayWin(bool display)
{
    m_displayWin = display;
    if (display)
        show();
    else
        hide();
}

void SessionViewWindow::closeEvent(QCloseEvent *event)
{
    // Qt's own closing is declined and the window is hidden instead, so setVisible() can commit
    // and hand over, and the same window can be shown again with another session.
    event->ignore();
    setVisible(false);
}

void SessionViewWindow::keyPressEvent(QKeyEvent *event)
{
    // A line edit with the focus uses these keys itself, so correcting typed text does not get
    // here. On a deleted question the key restores it at once, as deleteButtonClicked() asks only
    // before deleting.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        deleteButtonClicked();
}

// Left empty, so key releases stay accepted at this window; the base class would ignore them.
void SessionViewWindow::keyReleaseEvent(QKeyEvent *)
{
}
