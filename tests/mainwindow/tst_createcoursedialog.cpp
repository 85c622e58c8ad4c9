/*
 * Drives the dialog that creates a course and checks its fields, its result, the folders it makes
 * and how failures are reported. init builds a working folder whose Classes already holds "Chem",
 * a prompt that records message boxes, and the dialog, which works on the QDir it is given. Most
 * tests fill the name field, call createButtonClicked directly and then look at the dialog and the
 * disk; mistakes in the name appear in the dialog's own label, while disk failures appear in a
 * box. The layout tests build a second dialog after setting the language or font, because the one
 * from init was built without them.
 */
#include "mainwindow/createcoursedialog.h"
#include "support/desktopfont.h"
#include "support/fatalexitcatcher.h"
#include "support/filesizelimit.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"
#include "support/installedcatalogue.h"
#include "support/textfit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Private slots are the tests; init and cleanup are called by Qt Test around each one and around
// every data row.
class TestCreateCourseDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void textsShowWhole_data();
    void textsShowWhole();

    void validate_data();
    void validate();
    void createdCourseHasItsTreeAndRoster();
    void typingRefusesForbiddenCharacters();
    void editingHidesTheError();
    void cancelRejectsAndClears();
    void failedFolderIsReportedNotAnExit();
    void hintShowsWhole();
    void fullDiskLeavesNoHalfCourse();

private:
    // The order matters: members are destroyed from last to first, so the dialog goes before the
    // QDir it points to and before the folder on disk.
    std::unique_ptr<TempWorkingFolder> work;
    std::unique_ptr<QDir> classes;
    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<CreateCourseDialog> dialog;
};

void TestCreateCourseDialog::init()
{
    work.reset(new TempWorkingFolder);
    // "Chem" is there from the start so that a name can be taken.
    QVERIFY(QDir(work->path()).mkpath(QStringLiteral("Classes/Chem")));
    classes.reset(new QDir(work->filePath(QStringLiteral("Classes"))));
    prompt.reset(new ScriptedPrompt);
    // The dialog gets a bare pointer and does not own the QDir, which must outlive it.
    dialog.reset(new CreateCourseDialog(classes.get()));
}

void TestCreateCourseDialog::cleanup()
{
    // Torn down in the reverse order of init, so that nothing is left pointing at an object
    // already gone.
    dialog.reset();
    prompt.reset();
    classes.reset();
    work.reset();
}

void TestCreateCourseDialog::validate_data()
{
    QTest::addColumn<QString>("typed");
    // The rows use 0 for a created course, 1 for a blank name, 2 for one too long, 3 for one taken
    // and 4 for one that is not a plain folder name. The test itself only separates 0 from the
    // rest; the message tells the errors apart.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("message");
    QTest::newRow("plain") << "Chem 101-A" << 0 << "Chem 101-A" << "";
    // Blanks around the name are dropped before it is used: "  Biology  " creates the folder
    // "Biology".
    QTest::newRow("trimmed") << "  Biology  " << 0 << "Biology" << "";
    QTest::newRow("letters of any script") << QStringLiteral("Física, turma 2") << 0
                                           << QStringLiteral("Física, turma 2") << "";
    QTest::newRow("255 bytes") << QString(255, QLatin1Char('a')) << 0 << QString(255, QLatin1Char('a')) << "";
    QTest::newRow("blank") << "   " << 1 << "" << "Course name cannot be blank.";
    QTest::newRow("256 bytes") << QString(256, QLatin1Char('a')) << 2 << ""
                               << "Course name is too long (max 255 characters).";
    // The length is counted as stored on disk: 128 characters of two bytes each make 256, one over
    // the limit.
    QTest::newRow("256 bytes in UTF-8") << QString(128, QChar(0xE9)) << 2 << ""
                                        << "Course name is too long (max 255 characters).";
    QTest::newRow("taken") << "Chem" << 3 << "" << "Course already exists.";
    QTest::newRow("parent folder") << "../x" << 4 << "" << "Course name must be a plain folder name.";
    // "Chem" exists, so this path could really be created inside it. It must be refused for its
    // slash.
    QTest::newRow("subfolder") << "Chem/x" << 4 << "" << "Course name must be a plain folder name.";
}

void TestCreateCourseDialog::validate()
{
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, created);
    QFETCH(QString, message);
    // Listed before the click, so that a refused name can be shown to have left no new folder.
    const QStringList before = classes->entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    // setText bypasses the typing pattern, as a paste of a whole name may.
    dialog->nameField()->setText(typed);
    dialog->createButtonClicked();
    if (result == 0) {
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(dialog->getLastCourse(), created);
        QVERIFY(QFileInfo(classes->filePath(created)).isDir());
        // After success the field is emptied, so the name has to be read through getLastCourse.
        QVERIFY(dialog->nameField()->text().isEmpty());
        // isHidden is asked rather than isVisible because this dialog is not shown: its children
        // would count as invisible either way, while isHidden tells whether the label itself was
        // hidden.
        QVERIFY(dialog->errorMessageLabel()->isHidden());
    } else {
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(dialog->errorMessageLabel()->text(), message);
        QVERIFY(!dialog->errorMessageLabel()->isHidden());
        QCOMPARE(dialog->nameField()->styleSheet(), QStringLiteral("border: 2px solid red"));
        // The refused text stays for correction, but trimmed, so the row of blanks leaves an empty
        // field.
        QCOMPARE(dialog->nameField()->text(), typed.trimmed());
        QCOMPARE(classes->entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
    // "../x" taken from Classes would land here, outside the folder whose listing was compared
    // above.
    QVERIFY(!QFileInfo::exists(work->filePath(QStringLiteral("x"))));
    // A bad name is reported in the dialog alone; no message box may open.
    QVERIFY(prompt->asked().isEmpty());
}

void TestCreateCourseDialog::createdCourseHasItsTreeAndRoster()
{
    dialog->nameField()->setText(QStringLiteral("Biology"));
    dialog->createButtonClicked();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The whole roster is compared byte for byte. Its last line is the only one without a leading
    // "!", so a new course starts with one sample student as data.
    QCOMPARE(work->read(QStringLiteral("Classes/Biology/roster.txt")),
             QByteArray("!\n"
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
                        "Halvik, Nora, nhalvik\n"));
    QVERIFY(QFileInfo(work->filePath(QStringLiteral("Classes/Biology/Images"))).isDir());
    QVERIFY(QFileInfo(work->filePath(QStringLiteral("Classes/Biology/SessionData"))).isDir());
    const QFileInfo remoteIds(work->filePath(QStringLiteral("Classes/Biology/SessionData/RemoteID.csv")));
    QVERIFY(remoteIds.isFile());
    // The file must exist but be empty: a course without students has no remote IDs yet.
    QCOMPARE(remoteIds.size(), qint64(0));
}

void TestCreateCourseDialog::typingRefusesForbiddenCharacters()
{
    dialog->show();
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Chem.101"));
    // Keys are refused one at a time: the full stop is dropped and the typing goes on, so
    // "Chem.101" leaves "Chem101".
    QCOMPARE(dialog->nameField()->text(), QStringLiteral("Chem101"));
    dialog->nameField()->clear();
    QTest::keyClicks(dialog->nameField(), QStringLiteral("../a/b%$*"));
    // Of the nine keys only the two letters get through, so a path cannot be typed.
    QCOMPARE(dialog->nameField()->text(), QStringLiteral("ab"));
    dialog->nameField()->clear();
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Chem 101-A_b,c"));
    QCOMPARE(dialog->nameField()->text(), QStringLiteral("Chem 101-A_b,c"));
}

void TestCreateCourseDialog::editingHidesTheError()
{
    dialog->nameField()->setText(QStringLiteral("Chem"));
    dialog->createButtonClicked();
    QVERIFY(!dialog->errorMessageLabel()->isHidden());
    // setText emits textChanged but not textEdited, so the error must be cleared on textChanged
    // for this to pass. The border goes from red back to grey together with the label.
    dialog->nameField()->setText(QStringLiteral("Chem 2"));
    QVERIFY(dialog->errorMessageLabel()->isHidden());
    QCOMPARE(dialog->nameField()->styleSheet(), QStringLiteral("border: 2px solid grey"));
}

void TestCreateCourseDialog::cancelRejectsAndClears()
{
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    dialog->nameField()->setText(QStringLiteral("Biology"));
    // Cancelling has to reject once, forget the typed name and leave the disk alone.
    dialog->cancelButtonClicked();
    QCOMPARE(rejected.count(), 1);
    QVERIFY(dialog->nameField()->text().isEmpty());
    QVERIFY(!QFileInfo::exists(classes->filePath(QStringLiteral("Biology"))));
}

void TestCreateCourseDialog::failedFolderIsReportedNotAnExit()
{
    FatalExitCatcher exits;
    // Without its parent the course folder cannot be made, which gives a disk failure behind a
    // perfectly good name.
    QVERIFY(classes->removeRecursively()); // "Classes" is gone
    dialog->nameField()->setText(QStringLiteral("Biology"));
    dialog->createButtonClicked();
    QVERIFY(!exits.fired());
    // Rejected is also the value a dialog has before it is finished, so this shows that it was not
    // accepted, not that it was closed.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(prompt->asked().size(), 1);
    const ScriptedPrompt::Asked box = prompt->asked().first();
    QCOMPARE(box.icon, IUserPrompt::Critical);
    QCOMPARE(box.title, QStringLiteral("Error writing to disk"));
    QVERIFY(box.text.contains(QStringLiteral("Unable to create course folder.")));
    QVERIFY(box.text.contains(classes->absoluteFilePath(QStringLiteral("Biology"))));
    // The program goes on after this failure, so the box must not announce that it will close.
    QVERIFY(!box.text.contains(QStringLiteral("must now close")));
    QCOMPARE(dialog->errorMessageLabel()->text(), QStringLiteral("The course could not be created."));
}

void TestCreateCourseDialog::textsShowWhole_data()
{
    // The rows also bring the "catalogue" column that the test fetches.
    InstalledCatalogue::addRows();
}

// "Nome do curso:" ran into its field at the form's English width.
void TestCreateCourseDialog::textsShowWhole()
{
    QFETCH(QString, catalogue);
    // Must be installed before the dialog is built, or its labels would keep the texts of the
    // previous language.
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    CreateCourseDialog shown(classes.get());
    shown.show();
    // Sizes are measured only once the window is really on screen, when the layout has settled.
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QList<TextFit::Cut> cuts = TextFit::cutTexts(&shown);
    QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
    // The label stands clear of the field.
    QLabel *label = nullptr;
    for (QLabel *candidate : shown.findChildren<QLabel *>()) {
        // Looked up by the translated text, since the label reads differently in each catalogue.
        if (candidate->text() == QCoreApplication::translate("CreateCourseDialog", "Course Name:"))
            label = candidate;
    }
    QVERIFY(label);
    QLineEdit *field = shown.findChild<QLineEdit *>();
    QVERIFY(field);
    // The end of the drawn text, not of the label, which may be wider. With the label at 10, no
    // inner margin and a text 90 wide it is 100, so the field must begin at 104 or later. Both
    // positions are relative to their parent, so they compare only while label and field share
    // one.
    const int textRight = label->x() + label->contentsRect().left() + label->fontMetrics().horizontalAdvance(label->text());
    QVERIFY2(textRight + 4 <= field->x(), qPrintable(QStringLiteral("text ends at %1, field at %2").arg(textRight).arg(field->x())));
    // An error shown keeps every text whole.
    shown.errorMessageLabel()->setText(QCoreApplication::translate("CreateCourseDialog", "Course name must be a plain folder name."));
    shown.errorMessageLabel()->show();
    // The text change and show() only post a new layout. The events must be handled before
    // measuring again, or the old sizes would be checked.
    QCoreApplication::processEvents();
    cuts = TextFit::cutTexts(&shown);
    QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
}

// With the font an X11 desktop without settings gives, the hint's last line
// was cut off by the dialog's fixed size.
void TestCreateCourseDialog::hintShowsWhole()
{
    // The font must be in force before the dialog is built, since its sizes follow from it.
    const DesktopFont font;
    CreateCourseDialog shown(classes.get());
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QLabel *hint = nullptr;
    for (QLabel *label : shown.findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("This name does not need")))
            hint = label;
    }
    QVERIFY(hint);
    // heightForWidth gives the height the wrapped text needs at the label's present width. Needing
    // 60 with 45 available would mean that the last line is cut off.
    QVERIFY2(hint->heightForWidth(hint->width()) <= hint->height(),
             qPrintable(QStringLiteral("needs %1, has %2").arg(hint->heightForWidth(hint->width())).arg(hint->height())));
    QVERIFY(QRect(QPoint(0, 0), shown.size()).contains(hint->geometry()));
    // The hint must end above the buttons: a bottom of 119 with the box at 120 just passes, since
    // bottom() is the last row inside the rectangle.
    QVERIFY(hint->geometry().bottom() < shown.findChild<QDialogButtonBox *>()->geometry().top());
}

void TestCreateCourseDialog::fullDiskLeavesNoHalfCourse()
{
    FatalExitCatcher exits;
    dialog->nameField()->setText(QStringLiteral("Biology"));
    {
        // The roster is a few hundred bytes: only its last flush meets the full disk.
        FileSizeLimit disk(16);
        QVERIFY(disk.active());
        dialog->createButtonClicked();
    }
    QVERIFY(!exits.fired());
    QCOMPARE(prompt->asked().size(), 1);
    QCOMPARE(prompt->asked().first().title, QStringLiteral("Error writing to disk"));
    // The folder was made without trouble; it is the roster that fails, and the box has to say so.
    QVERIFY(prompt->asked().first().text.contains(QStringLiteral("Unable to save roster file.")));
    // What was already made must be removed again. A folder left behind would make the next try
    // with the same name fail as "Course already exists."
    QVERIFY(!QFileInfo::exists(classes->filePath(QStringLiteral("Biology"))));
}

// The dialogs are widgets, so a full QApplication is needed.
QTEST_MAIN(TestCreateCourseDialog)
#include "tst_createcoursedialog.moc"
