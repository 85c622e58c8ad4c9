/*
 * Asks for a course name and creates the course's folder and starting files. A click on Create
 * runs createNewCourse(), which trims and checks the name, refuses an existing one and lets
 * createCourseTree() write to the disk. Its result code selects the text in messages, and the
 * dialog closes only on Created. The dialog can be used again, so the slots reset the field and
 * error line, and shownMessage lets a language change translate the error again.
 */
#include "mainwindow/createcoursedialog.h"

#include "foundation/logging.h"
#include "foundation/savefile.h"
#include "mainwindow/coursenames.h"
#include "foundation/error.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

// The text has no line break at its end; createCourseTree() adds it when writing the file.
const QString CreateCourseDialog::roster = QStringLiteral(
    "!\n"
    "! This file is used ONLY if you use the GENERAL CMS option.\n"
    "! If you are using Angel, Blackboard or WebCT see instructions\n"
    "! for downloading your class roster.\n"
    "! Lines beginning with ! are comments\n"
    "! There should be one student listed on each line with the format\n"
    "! Lastname, Firstname, StudentID\n"
    "! The StudentID is the unique student identifier used for grading\n"
    "! An example line is listed below for the student Nora Halvik with\n"
    "! unique id nhalvik.\n"
    "!\n"
    "Halvik, Nora, nhalvik");

CreateCourseDialog::CreateCourseDialog(QDir *classesDir, QWidget *parent)
    : QDialog(parent)
    , classesDir(classesDir)
{
    courseNameLabel = new QLabel(this);
    courseNameEdit = new QLineEdit(this);
    hintLabel = new QLabel(this);
    errorLabel = new QLabel(this);
    createButton = new QPushButton(this);
    cancelButton = new QPushButton(this);
    buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    // The roles only place the buttons as the platform expects. The box's accepted() signal is not
    // connected, so a refused name leaves the dialog open until createButtonClicked() calls
    // accept() itself.
    buttonBox->addButton(createButton, QDialogButtonBox::AcceptRole);
    buttonBox->addButton(cancelButton, QDialogButtonBox::RejectRole);
    layout = new QVBoxLayout;
    setLayout(layout);
    // Sets texts on the widgets made above and fills messages, so it cannot run any earlier.
    retranslate();

    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMaximizeButtonHint);
    errorLabel->hide();
    errorLabel->setStyleSheet(QStringLiteral("color: red"));
    // The validator filters what the user enters, but setText() passes it by; createNewCourse()
    // therefore checks the name again.
    courseNameEdit->setValidator(new QRegExpValidator(CourseNames::typingPattern(), courseNameEdit));

    QFont small = font();
    small.setPointSize(10);
    errorLabel->setFont(small);
    // Wrapped, so the hint fits whatever the system font's width.
    hintLabel->setWordWrap(true);
    hintLabel->setFont(small);
    courseNameEdit->setMinimumWidth(252);
    // The line keeps its room while no error is shown, so nothing jumps.
    QSizePolicy keepRoom = errorLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    errorLabel->setSizePolicy(keepRoom);
    errorLabel->setMinimumHeight(errorLabel->fontMetrics().height());
    // The dialog takes the size its texts need in the language shown: the
    // label stands clear of the field however long it is.
    auto *form = new QGridLayout;
    form->setContentsMargins(20, 20, 0, 0);
    form->setHorizontalSpacing(12);
    form->addWidget(courseNameLabel, 0, 0);
    form->addWidget(courseNameEdit, 0, 1);
    form->addWidget(errorLabel, 1, 1);
    form->addWidget(hintLabel, 2, 0, 1, 2);
    form->setColumnStretch(1, 1);
    layout->addLayout(form);
    layout->addWidget(buttonBox);
    // The dialog follows its layout's size hint: the user cannot resize it, and it adapts when
    // retranslate() brings longer or shorter texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    courseNameEdit->setFocus();

    connect(createButton, &QPushButton::clicked, this, &CreateCourseDialog::createButtonClicked);
    connect(cancelButton, &QPushButton::clicked, this, &CreateCourseDialog::cancelButtonClicked);
    // This signal also comes from setText() and clear(), so courseLineModified() runs on changes
    // made by the code too.
    connect(courseNameEdit, &QLineEdit::textChanged, this, &CreateCourseDialog::courseLineModified);
}

void CreateCourseDialog::fillMessages()
{
    // insert() replaces an entry that is there, so calling this again swaps in the new language.
    // Created has no entry, and message() answers an empty string for it.
    messages.insert(Blank, tr("Course name cannot be blank."));
    messages.insert(TooLong, tr("Course name is too long (max %n characters).", nullptr, maxLength));
    messages.insert(Exists, tr("Course already exists."));
    messages.insert(NotPlain, tr("Course name must be a plain folder name."));
    messages.insert(DiskError, tr("The course could not be created."));
}

// The dialog is built once, maybe before the language is chosen.
void CreateCourseDialog::retranslate()
{
    setWindowTitle(tr("Create a New Course"));
    courseNameLabel->setText(tr("Course Name:"));
    hintLabel->setText(tr("This name does not need to match the official course name in your LMS.\nYou can "
                          "always change your Course Name later in Course Settings."));
    createButton->setText(tr("Create"));
    cancelButton->setText(tr("Cancel"));
    fillMessages();
    // The last refusal is remembered by its code, not its text, so the error line can be set again
    // in the new language.
    if (shownMessage != Created)
        errorLabel->setText(messages.value(shownMessage));
}

void CreateCourseDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void CreateCourseDialog::showEvent(QShowEvent *event)
{
    // Each showing starts in the name field, wherever the focus was when the dialog was last
    // closed.
    courseNameEdit->setFocus();
    QDialog::showEvent(event);
}

int CreateCourseDialog::createNewCourse()
{
    // Spaces around the name are dropped and the field is updated to match: "  Math 1 " becomes
    // "Math 1". createButtonClicked() later reads the created name from the field.
    const QString name = courseNameEdit->text().trimmed();
    courseNameEdit->setText(name);
    switch (CourseNames::check(name)) {
    case CourseNames::Empty:
        return Blank;
    case CourseNames::TooLong:
        return TooLong;
    case CourseNames::NotPlain:
        return NotPlain;
    case CourseNames::Valid:
        break;
    }
    // An existing entry, even a plain file, has to be refused here, because the failure branch
    // below removes the folder of this name with all its content.
    if (QFileInfo::exists(classesDir->filePath(name)))
        return Exists;

    QString failure;
    if (!createCourseTree(name, &failure)) {
        const QString folder = classesDir->absoluteFilePath(name);
        logError(QtCriticalMsg, QStringLiteral("CreateCourseDialog::createNewCourse(): %1 %2").arg(failure, folder));
        // What was made of the course goes again, so the name can be tried
        // once more after the disk has been fixed.
        QDir(folder).removeRecursively();
        Error::critical(this, tr("Error writing to disk"), failure, folder, false);
        return DiskError;
    }
    return Created;
}

// Stops at the first step that fails and leaves the reason in failure. It does not clean up;
// createNewCourse() removes the half-made folder.
bool CreateCourseDialog::createCourseTree(const QString &name, QString *failure)
{
    if (!classesDir->mkdir(name)) {
        *failure = tr("Unable to create course folder.");
        return false;
    }
    const QDir course(classesDir->absoluteFilePath(name));
    if (!SaveFile::writeText(course.filePath(QStringLiteral("roster.txt")), roster + QLatin1Char('\n'))) {
        *failure = tr("Unable to save roster file.");
        return false;
    }
    // Both folders are tried before the results are tested, and either one missing counts as the
    // same failure.
    const bool images = course.mkdir(imagesFolder);
    const bool sessionData = course.mkdir(sessionDataFolder);
    if (!images || !sessionData) {
        *failure = tr("Unable to create course sub-folders.");
        return false;
    }
    if (!SaveFile::write(course.filePath(sessionDataFolder + QStringLiteral("/RemoteID.csv")), QByteArray())) {
        *failure = tr("Unable to create course sub-folders.");
        return false;
    }
    return true;
}

void CreateCourseDialog::createButtonClicked()
{
    const int result = createNewCourse();
    if (result == Created) {
        // The name has to be taken before clear() empties the field.
        lastCourse = courseNameEdit->text();
        courseNameEdit->setStyleSheet(QStringLiteral("border: 2px solid grey"));
        courseNameEdit->clear();
        errorLabel->hide();
        accept();
        return;
    }
    // The red border is set only now, because setText() in createNewCourse() may have run
    // courseLineModified(), which turns the border grey and hides the error.
    courseNameEdit->setStyleSheet(QStringLiteral("border: 2px solid red"));
    shownMessage = result;
    errorLabel->setText(messages.value(result));
    errorLabel->show();
}

// lastCourse is left alone, so after a cancel getLastCourse() still names the course created
// before. Callers have to look at the dialog's result first.
void CreateCourseDialog::cancelButtonClicked()
{
    courseNameEdit->setStyleSheet(QStringLiteral("border: 2px solid grey"));
    courseNameEdit->clear();
    errorLabel->hide();
    reject();
}

void CreateCourseDialog::courseLineModified(const QString &text)
{
    Q_UNUSED(text)
    courseNameEdit->setStyleSheet(QStringLiteral("border: 2px solid grey"));
    errorLabel->hide();
}
