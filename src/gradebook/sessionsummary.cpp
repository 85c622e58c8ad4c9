/*
 * Shows the figures of one stored session and turns its two edits, the rename and the soft delete,
 * into calls on m_data, which does the reading and writing. The constructor builds the widgets
 * first and then fills them, so buildForm() must have set the label pointers by then. A typed name
 * goes from the line edit through applyName() when the dialog is accepted, and m_nameApplied and
 * m_renamed keep the outcome for a caller that asks setNewSessionName() afterwards. When a write
 * fails during Done or Delete, writeFailed() tells the user and the dialog stays open.
 */
#include "gradebook/sessionsummary.h"

#include "foundation/iuserprompt.h"
#include "gradebook/writefailedbox.h"
#include "records/clssession.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

SessionSummary::SessionSummary(const QString &courseTitle, TallyvoxSettings *, clsLectures *lectures,
                               int sessionIndex, bool updateGradebook, QWidget *parent)
    : QDialog(parent)
    , m_courseTitle(courseTitle)
    , m_data(lectures, sessionIndex)
    , m_updateGradebook(updateGradebook)
{
    buildForm();
    m_courseTitleLabel->setText(courseTitle);
    m_sessionName->setText(m_data.sessionName());
    m_students->setText(QString::number(m_data.numberOfStudents()));
    m_questions->setText(QString::number(m_data.numberOfQuestions()));
    m_date->setText(m_data.date());
    m_time->setText(m_data.time());
    m_average->setText(m_data.classAverage());
    m_pointsAvailable->setText(m_data.pointsAvailable());
    // Still the standard Ok button, so a click reaches accept() through the button box; only its
    // text differs.
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Done"));
    connect(m_deleteSession, &QPushButton::clicked, this, &SessionSummary::deleteButtonClicked);
}

SessionSummary::~SessionSummary() = default;

void SessionSummary::buildForm()
{
    setObjectName(QStringLiteral("SessionSummary"));
    setWindowTitle(tr("Session Summary"));
    resize(653, 388);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    // The current margins are read first so that the top one alone changes.
    int left = 0, top = 0, right = 0, bottom = 0;
    outer->getContentsMargins(&left, &top, &right, &bottom);
    outer->setContentsMargins(left, 16, right, bottom);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(20);
    // QT_TR_NOOP only marks these texts for translation; tr() in the loop below looks them up in
    // the language then in use.
    const char *captions[] = {QT_TR_NOOP("Course Title:"), QT_TR_NOOP("Session Name:"),
                              QT_TR_NOOP("Number of Students:"), QT_TR_NOOP("Number of Questions:"),
                              QT_TR_NOOP("Session Date:"), QT_TR_NOOP("Session Time:"),
                              QT_TR_NOOP("Class Average:"), QT_TR_NOOP("Total Points Available:")};
    const char *valueNames[] = {"courseTitle", "sessionName", "nmberOfStudents", "numberOfQuestions",
                                "sessionDate", "sessionTime", "classAverage", "totalPointsAvail"};
    QList<QLabel *> values;
    for (int row = 0; row < 8; ++row) {
        auto *caption = new QLabel(tr(captions[row]), this);
        // Row 0 is named "label" and the rest count from 2, so row 1 is "label_2" and row 7 is
        // "label_8".
        caption->setObjectName(row == 0 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(row + 1));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (row == 0)
            caption->setMinimumWidth(240);
        grid->addWidget(caption, row, 0);
        if (row == 1) {
            m_sessionName = new QLineEdit(this);
            m_sessionName->setObjectName(QLatin1String(valueNames[row]));
            m_sessionName->setMaximumWidth(300);
            grid->addWidget(m_sessionName, row, 1);
            // Keeps the list index equal to the row. Without this entry values.at(2) would be the
            // label of row 3, the number of questions, instead of the number of students.
            values << nullptr;
            continue;
        }
        auto *value = new QLabel(QStringLiteral("TextLabel"), this);
        value->setObjectName(QLatin1String(valueNames[row]));
        grid->addWidget(value, row, 1);
        values << value;
    }
    m_courseTitleLabel = values.at(0);
    m_students = values.at(2);
    m_questions = values.at(3);
    m_date = values.at(4);
    m_time = values.at(5);
    m_average = values.at(6);
    m_pointsAvailable = values.at(7);
    outer->addLayout(grid);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *bottomRow = new QHBoxLayout;
    bottomRow->setObjectName(QStringLiteral("horizontalLayout"));
    bottomRow->addItem(new QSpacerItem(78, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_deleteSession = new QPushButton(tr("Delete Session"), this);
    m_deleteSession->setObjectName(QStringLiteral("deleteSession"));
    m_deleteSession->setMinimumWidth(140);
    // Push buttons in a dialog are auto-default, so without this Enter would start a delete while
    // the button has the focus.
    m_deleteSession->setAutoDefault(false);
    bottomRow->addWidget(m_deleteSession);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setCenterButtons(false);
    bottomRow->addWidget(m_buttonBox);
    bottomRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    outer->addLayout(bottomRow);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &SessionSummary::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &SessionSummary::reject);
}

void SessionSummary::writeFailed()
{
    // The session is null when the index no longer lies in the list; the message then gets an
    // empty path and an empty reason.
    clsSession *session = m_data.session();
    showWriteFailed(this, session ? session->filePath : QString(), session ? session->editError() : QString());
}

bool SessionSummary::applyName()
{
    // A failure returns before m_nameApplied is set, so a later call tries the write again. An
    // unchanged name counts as applied but leaves m_renamed as it was.
    switch (m_data.rename(m_sessionName->text())) {
    case SessionSummaryData::RenameResult::Unchanged:
        break;
    case SessionSummaryData::RenameResult::Stored:
        m_renamed = true;
        break;
    case SessionSummaryData::RenameResult::Failed:
        writeFailed();
        return false;
    }
    m_nameApplied = true;
    return true;
}

void SessionSummary::accept()
{
    if (applyName())
        QDialog::accept();
}

// After Done the name has been applied and this just reports the result. After a cancelled dialog
// it stores the field's text itself, and a failure there shows the message and returns false
// unless an earlier rename succeeded.
bool SessionSummary::setNewSessionName()
{
    if (!m_nameApplied)
        applyName();
    return m_renamed;
}

void SessionSummary::deleteButtonClicked()
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Question;
    box.title = tr("Delete Session");
    box.text = tr("Are you sure you want to delete this session?");
    box.buttons = {{tr("Delete"), IUserPrompt::AcceptRole, IUserPrompt::Ok},
                   {tr("Cancel"), IUserPrompt::RejectRole, IUserPrompt::Cancel}};
    box.defaultButton = IUserPrompt::Cancel;
    box.parent = this;
    box.sheet = true;
    const int answer = UserPrompt::instance()->askBox(box);
    // NoButton is handled like Cancel, so a box that ends without a choice deletes nothing.
    if (answer == IUserPrompt::Cancel || answer == IUserPrompt::NoButton)
        return;
    if (!m_data.deleteSession()) {
        writeFailed();
        return;
    }
    // Set before close(), which ends the dialog as rejected: the caller tells a delete from a
    // plain Cancel by this flag.
    m_updateGradebook = true;
    close();
}
