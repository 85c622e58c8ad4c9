/*
 * Drives clsSession's edits against real record files in a temporary course folder and checks what
 * those files hold afterwards. A test writes a record as XML bytes, loads a session on it, applies
 * an edit and reads the file back through RecordTree, SessionRecord or a plain XML reader. Edits
 * travel as Edit function objects, so one test body can run a table of them. Writing again under
 * the name of a loaded session plays another program that changes the file behind it. Later tests
 * take away write permission, disk space, the folder lock or the record itself and expect a
 * refusal that leaves the file as it was.
 */
#include "foundation/savefile.h"
#include "platform/filesystem.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/recordtree.h"
#include "records/sessionrecord.h"
#include "support/filesizelimit.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Default name for write and load. A second write under it replaces the file that a session loaded
// earlier still points at, and cleanup restores the permissions of this name alone.
const QString kName = QStringLiteral("L2601011000.xml");

// A file that cannot be opened gives the text "<missing>" instead of empty bytes, so a failed
// comparison tells an absent record from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Reduces a record to RecordTree's canonical text, so that examples are compared as trees and not
// byte by byte. Malformed XML gives a marker text; two malformed inputs would compare equal, so
// the expected side of a comparison has to be well-formed.
QString canonicalText(const QByteArray &xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml))
        return QStringLiteral("<not well-formed>");
    return RecordTree::canonical(doc);
}

using Edit = std::function<bool(clsSession &)>;

} // namespace

// Qt Test keeps column values by their metatype, so the function type has to be declared before
// addColumn<Edit> can use it. The macro specialises a Qt template and therefore stands at global
// scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Edit)

class TestClsSessionEdits : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after a test function, and around each row of a
    // data-driven one, so no row sees the files another row left.
    void init();
    void cleanup();

    // A slot ending in _data is no test itself: it fills the table for the slot named without the
    // ending. It runs before init does for its rows, so a table holds record bytes and edits, not
    // paths in the temporary folder.
    void editExamples_data();
    void editExamples();
    void editsFollowTheRecordOnDisk();
    void scoringCountsTheQuestionsOnDisk();
    void demotedAnswerWithoutAnsptScoresAsAWrongOne();
    void editMatchingNothingFailsAndKeepsTheFile_data();
    void editMatchingNothingFailsAndKeepsTheFile();
    void raisedResponsePointsRaiseThePointsPossible();
    void editsKeepEveryNameOfAnEncoding_data();
    void editsKeepEveryNameOfAnEncoding();
    void cutNumbers_data();
    void cutNumbers();
    void significantCharacters_data();
    void significantCharacters();
    void alphanumericCutAndRestore();
    void numericCutAndRestore();
    void shortAnswerCutLeavesAnAnonymousTallyAlone();
    void readOnlyRecordRefusesEveryEdit();
    void fullDiskKeepsTheRecord();
    void unreadableRecordIsNeverSaved();
    void deletedSessionStaysDeleted();
    void sessionBackBesideItsDeletedCopyIsDeletedAgain();
    void editOfASessionDeletedElsewhereSaysItIsGone();
    void folderLockedByAnotherProgramEndsTheWait_data();
    void folderLockedByAnotherProgramEndsTheWait();
    void recordSavedElsewhereAtEveryAttemptEndsTheEdit();
    void recordAwayForAMomentIsStillEdited();
    void damagedRecordAwayForAMomentIsStillDamaged();
    void courseWideRemovals();
    void editsChangeOnlyWhatTheyName_data();
    void editsChangeOnlyWhatTheyName();
    void editThatChangesNothingWritesNothing_data();
    void editThatChangesNothingWritesNothing();
    void numericCutKeepsAnswersItCannotRead();
    void numericCutKeepsThePointsOfEveryRow_data();
    void numericCutKeepsThePointsOfEveryRow();
    void editsReachEveryQuestionTheReadersRead_data();
    void editsReachEveryQuestionTheReadersRead();
    void shortAnswerCutAgreesWithTheStylesheet_data();
    void shortAnswerCutAgreesWithTheStylesheet();
    void shortAnswerCutKeepsThePointsOfEveryAnswer_data();
    void shortAnswerCutKeepsThePointsOfEveryAnswer();

private:
    // Gives the path of the written file, or an empty string if it could not be opened or not all
    // bytes were taken. Tests that replace a file behind a session check for that empty string.
    QString write(const QByteArray &bytes, const QString &name = kName);
    // Writes the record first and then builds a session on it, so the session and the file start
    // out equal. The result of the write is not checked here; tests look at isLoaded where a
    // record that failed to load would make later failures hard to read.
    std::unique_ptr<clsSession> load(const QByteArray &bytes, const QString &name = kName);
    // One call of each kind of edit, matched to kEditable, for the tests that expect the same
    // outcome whatever the edit is.
    QList<Edit> everyEdit() const;

    // Replaced by init for each run. Resetting the pointer destroys the old QTemporaryDir, which
    // removes its folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestClsSessionEdits::init()
{
    // Numbers in the tests are written with a decimal point, so the default locale must not depend
    // on the machine. A test that wants another locale sets it in its own body, after this.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // QFile does not create missing folders, so SessionData has to exist before the first write.
    // Its parent, Chem, is the course folder passed to clsSession and clsLectures.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Chem/SessionData")));
}

void TestClsSessionEdits::cleanup()
{
    // Done here and not at the end of a test body, because a failing QVERIFY or QCOMPARE returns
    // from the body at once and a locale set there would leak into the next test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The read-only test takes the write permission away, and some platforms refuse to delete such
    // a file along with the folder. For a test that made no file of this name the call fails
    // without consequence.
    QFile::setPermissions(m_dir->filePath(QStringLiteral("Chem/SessionData/") + kName),
                          QFile::ReadOwner | QFile::WriteOwner);
}

QString TestClsSessionEdits::write(const QByteArray &bytes, const QString &name)
{
    // The name is joined as given, so a caller can also pass a name with an "x" in front to place
    // a deleted copy beside a record.
    const QString path = m_dir->filePath(QStringLiteral("Chem/SessionData/") + name);
    QFile file(path);
    // Truncate keeps the tail of a longer record from surviving under a shorter one. The length
    // check also counts a partly accepted write as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

std::unique_ptr<clsSession> TestClsSessionEdits::load(const QByteArray &bytes, const QString &name)
{
    return std::unique_ptr<clsSession>(new clsSession(1, write(bytes, name), m_dir->filePath("Chem"), name));
}

// Pairs of a record before and after an edit, written out in full, so that an attribute changed by
// mistake shows as well as the one meant to change.
void TestClsSessionEdits::editExamples_data()
{
    // The locale is a column of its own, not a loop in the test body, so a failure names the
    // locale it happened in.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("after");

    // The examples are built once and then added once per locale, so both runs use the same
    // records and the same edits.
    struct Row
    {
        const char *name;
        // MinPart_S in the record decides whether a deletion or a restore counts minrep again.
        // With 100% of three questions, deleting one leaves 2. With "at least 75%" of four,
        // deleting one leaves three, and 75% of 3 is 2.25, which is cut to 2. With "all but one
        // question" and three left after a restore, the result is 2. A rule text the program does
        // not know leaves the stored number alone.
        QByteArray before;
        // Negative values for the last two arguments of setSessionScoring leave part and perf
        // untouched: the row with -1 and -1 keeps part="1" in its old spelling and gains no perf
        // attribute, while the row with 2.5 and 0 writes "2.50" and "0.00".
        Edit edit;
        // A correct choice is worth anypt plus anspt, a wrong one anypt. Moving the answer from B
        // to C with anspt 1 and anypt 0.5 takes B from 1.50 to 0.50 and C from 0.50 to 1.50, while
        // the vote counts in front of the comma stay. Where two spellings of an entry are joined,
        // the votes are added: resp_A with 3 and resp_a with 2 become resp_a with 5.
        QByteArray after;
    };
    // In the first row anspt becomes 2 and anypt 1, so the wrong answer A is worth 1.00 and the
    // correct B 1 + 2 = 3.00. Half of two questions makes minrep 1. Question 2 has no entry for
    // its correct answer C, so resp_c is added with no votes and 3.00 points, ready for scoring
    // even though nobody chose it.
    const QList<Row> rows = {
        {"session scoring",
         "<ssn part=\"1\" perf=\"-1\" minrep=\"0\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" "
         "resp_a=\"3,0.00\" resp_b=\"5,1.00\"/><p idx=\"2\" qType=\"MC\" cans=\"C\" anspt=\"1\" resp_a=\"1,0.00\"/>"
         "</ssn>",
         [](clsSession &s) { return s.setSessionScoring(2, 1, "at least 50% of the questions", 2.5, 0); },
         "<ssn part=\"2.50\" perf=\"0.00\" minrep=\"1\" MinPart_S=\"at least 50% of the questions\">"
         "<p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"2.00\" anypt=\"1.00\" resp_a=\"3,1.00\" resp_b=\"5,3.00\"/>"
         "<p idx=\"2\" qType=\"MC\" cans=\"C\" anspt=\"2.00\" anypt=\"1.00\" resp_a=\"1,1.00\" resp_c=\"0,3.00\"/>"
         "</ssn>"},
        {"scoring of an empty short-answer question",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" cans=\"\" anspt=\"1\"><respLs/><v id=\"#A\" ans=\"\"/></p></ssn>",
         [](clsSession &s) { return s.setSessionScoring(1, 0.5, "at least one question", -1, -1); },
         "<ssn part=\"1\" minrep=\"1\" MinPart_S=\"at least one question\"><p idx=\"1\" qType=\"AN\" cans=\"\" "
         "anspt=\"1.00\" anypt=\"0.50\"><v id=\"#A\" ans=\"\"/></p></ssn>"},
        {"response points",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" anspt=\"1\"><respLs><respR respLS=\"paris\" respCP=\"2,1.50\" "
         "respS=\"Paris\"/></respLs></p></ssn>",
         [](clsSession &s) { return s.setResponsePoints(1, "paris", 1234.5); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" anspt=\"1\"><respLs><respR respLS=\"paris\" "
         "respCP=\"2,1234.50\" respS=\"Paris\"/></respLs></p></ssn>"},
        {"correct answer B to C",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,0.50\" "
         "resp_b=\"4,1.50\" resp_c=\"2,0.50\"/></ssn>",
         [](clsSession &s) { return s.setCorrectAnswer(1, {{"C", -1}}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"C\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,0.50\" "
         "resp_b=\"4,0.50\" resp_c=\"2,1.50\"/></ssn>"},
        // "nan" is no number: the demoted answer gets 0 for any answer,
        // the new one anspt alone.
        {"anypt nan counts as 0",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" anypt=\"nan\" resp_a=\"1,0.50\" "
         "resp_b=\"4,1.50\" resp_c=\"2,0.50\"/></ssn>",
         [](clsSession &s) { return s.setCorrectAnswer(1, {{"C", -1}}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"C\" anspt=\"1\" anypt=\"nan\" resp_a=\"1,0.50\" "
         "resp_b=\"4,0.00\" resp_c=\"2,1.00\"/></ssn>"},
        // Two spellings of one entry become one, with the votes of both.
        {"two spellings of an entry keep every vote",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" anypt=\"0.5\" resp_A=\"3,0.50\" "
         "resp_a=\"2,0.75\" resp_B=\"4,1.50\" resp_b=\"1,1.50\"/></ssn>",
         [](clsSession &s) { return s.setResponsePoints(1, "A", 0.25) && s.setCorrectAnswer(1, {{"A", -1}}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"A\" anspt=\"1\" anypt=\"0.5\" resp_a=\"5,1.50\" "
         "resp_b=\"5,0.50\"/></ssn>"},
        {"old correct answer without anypt gets what any answer gets",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" resp_a=\"1,0.50\" "
         "resp_b=\"4,1.50\" resp_c=\"2,0.50\"/></ssn>",
         [](clsSession &s) { return s.setCorrectAnswer(1, {{"C", -1}}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"C\" anspt=\"1\" resp_a=\"1,0.50\" "
         "resp_b=\"4,0.50\" resp_c=\"2,1.50\"/></ssn>"},
        // Without "anypt" and "anspt" the largest response is the correct
        // answer's worth: what any answer earns is what the wrong ones earn.
        {"demoted answer without anypt and anspt gets what the wrong answers get",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"\" resp_a=\"1,0.50\" "
         "resp_b=\"2,1.50\" resp_c=\"1,0.50\"/></ssn>",
         [](clsSession &s) { return s.setCorrectAnswer(1, {{"A", -1}}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"A\" anspt=\"\" resp_a=\"1,1.50\" "
         "resp_b=\"2,0.50\" resp_c=\"1,0.50\"/></ssn>"},
        {"demoted answer without anypt nor anspt attribute gets what the wrong answers get",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B\" resp_a=\"1,0.50\" "
         "resp_b=\"2,1.50\" resp_c=\"1,0.50\"/></ssn>",
         [](clsSession &s) { return s.setCorrectAnswer(1, {{"C", -1}}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"C\" resp_a=\"1,0.50\" "
         "resp_b=\"2,0.50\" resp_c=\"1,1.50\"/></ssn>"},
        {"old short answer without anypt gets what any answer gets",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" cans=\"Paris\" anspt=\"1\"><respLs><respR respLS=\"paris\" "
         "respCP=\"2,1.50\" respS=\"Paris\"/><respR respLS=\"rome\" respCP=\"1,0.50\" respS=\"Rome\"/></respLs>"
         "</p></ssn>",
         [](clsSession &s) { return s.setCorrectAnswer(1, {{"Rome", -1}}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" cans=\"Rome\" anspt=\"1\"><cansLs><cansR cans=\"ROME\"/>"
         "</cansLs><respLs><respR respLS=\"paris\" respCP=\"2,0.50\" respS=\"Paris\"/><respR respLS=\"rome\" "
         "respCP=\"1,1.50\" respS=\"Rome\"/></respLs></p></ssn>"},
        {"same correct answers in another order keep their points",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B|A\" anspt=\"1\" anypt=\"0.5\" resp_b=\"4,1.50\"/></ssn>",
         [](clsSession &s) { return s.setCorrectAnswer(1, {{"a", -1}, {"b", -1}}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"a|b\" anspt=\"1\" anypt=\"0.5\" resp_b=\"4,1.50\"/></ssn>"},
        {"correct answer in another case changes nothing",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" anypt=\"0.5\" resp_b=\"4,1.50\"/></ssn>",
         [](clsSession &s) { return s.setCorrectAnswer(1, {{"b", -1}}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" anypt=\"0.5\" resp_b=\"4,1.50\"/></ssn>"},
        {"correct answers cleared",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" cans=\"Paris\" anspt=\"1\" anypt=\"0.5\"><cansLs><cansR "
         "cans=\"PARIS\"/></cansLs><respLs><respR respLS=\"paris\" respCP=\"2,1.50\" respS=\"Paris\"/></respLs>"
         "</p></ssn>",
         [](clsSession &s) { return s.setCorrectAnswer(1, {}); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" cans=\"\" anspt=\"1\" anypt=\"0.5\"><respLs><respR "
         "respLS=\"paris\" respCP=\"2,0.50\" respS=\"Paris\"/></respLs></p></ssn>"},
        {"numeric cut",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"NU\" sig=\"3\" cans=\"3.14\" anspt=\"1\"><respLs>"
         "<respR respLS=\"3.14\" respCP=\"1,1.50\" respS=\"3.14\"/><respR respLS=\"3.15\" respCP=\"1,0.50\" "
         "respS=\"3.15\"/></respLs><v id=\"#A\" ans=\"3.14\"/><v id=\"#B\" ans=\"3.15\"/><v id=\"#C\" ans=\"\"/>"
         "<v id=\"#D\" ans=\"%ap%\"/></p></ssn>",
         [](clsSession &s) { return s.setSigCharacters(1, 2); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"NU\" sig=\"2\" cans=\"3.1\" cansO=\"3.14\" anspt=\"1\"><cansLs>"
         "<cansR cans=\"3.1\"/></cansLs><respLs><respR respLS=\"3.1\" respCP=\"2,1.50\" respS=\"3.1\"/></respLs>"
         "<v id=\"#A\" ans=\"3.1\" ansO=\"3.14\"/><v id=\"#B\" ans=\"3.1\" ansO=\"3.15\"/><v id=\"#C\" ans=\"\"/>"
         "<v id=\"#D\" ans=\"%ap%\"/></p></ssn>"},
        {"remote removed in every form",
         "<ssn part=\"1\"><p idx=\"1\"><v id=\"#0012AB34\" ans=\"A\"/><v id=\"#B\" ans=\"A\"/></p>"
         "<p idx=\"2\"><v id=\"#12ab34\" ans=\"A\"/></p></ssn>",
         [](clsSession &s) { return s.removeClicker("12AB34"); },
         "<ssn part=\"1\"><p idx=\"1\"><v id=\"#B\" ans=\"A\"/></p><p idx=\"2\"/></ssn>"},
        {"every loan of a student cleared",
         "<ssn part=\"1\"><p idx=\"1\"><v id=\"#A\" lto=\"Ann \" ans=\"A\"/><v id=\"#B\" lto=\"ann\" ans=\"A\"/>"
         "<v id=\"#C\" lto=\"Bob\" ans=\"A\"/></p></ssn>",
         [](clsSession &s) { return s.removeStudentLoanInfo("ANN"); },
         "<ssn part=\"1\"><p idx=\"1\"><v id=\"#A\" lto=\"\" ans=\"A\"/><v id=\"#B\" lto=\"\" ans=\"A\"/>"
         "<v id=\"#C\" lto=\"Bob\" ans=\"A\"/></p></ssn>"},
        {"question without isDel deleted",
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\"/><p idx=\"2\" qType=\"MC\" isDel=\"N\"/></ssn>",
         [](clsSession &s) { return s.deleteQuestion(1) && s.deleteQuestion(2) && s.undeleteQuestion(2); },
         "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" isDel=\"Y\"/><p idx=\"2\" qType=\"MC\" isDel=\"N\"/></ssn>"},
        // The minimum is the rule's over the questions not marked deleted,
        // as the scoring counts each remote's answers.
        {"deletion recounts the minimum",
         "<ssn part=\"2\" minrep=\"3\" MinPart_S=\"100% of questions\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"N\"/><p idx=\"3\"/></ssn>",
         [](clsSession &s) { return s.deleteQuestion(2); },
         "<ssn part=\"2\" minrep=\"2\" MinPart_S=\"100% of questions\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"Y\"/><p idx=\"3\"/></ssn>"},
        {"restore recounts the minimum",
         "<ssn part=\"2\" minrep=\"1\" MinPart_S=\"all but one question\"><p idx=\"1\" isDel=\" y \"/>"
         "<p idx=\"2\" isDel=\"Y\"/><p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"N\"/></ssn>",
         [](clsSession &s) { return s.undeleteQuestion(2); },
         "<ssn part=\"2\" minrep=\"2\" MinPart_S=\"all but one question\"><p idx=\"1\" isDel=\" y \"/>"
         "<p idx=\"2\" isDel=\"N\"/><p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"N\"/></ssn>"},
        {"deletion under 75% of four questions",
         "<ssn part=\"2\" minrep=\"3\" MinPart_S=\"at least 75% of the questions\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"N\"/><p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"N\"/></ssn>",
         [](clsSession &s) { return s.deleteQuestion(4); },
         "<ssn part=\"2\" minrep=\"2\" MinPart_S=\"at least 75% of the questions\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"N\"/><p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"Y\"/></ssn>"},
        // Without a rule of the program's nothing tells how to count again:
        // the record's own minimum stays as stored, also where it is above
        // the questions left (the reading caps it), so that a restored
        // question gives it back.
        {"deletion keeps the minimum of a record without a rule",
         "<ssn part=\"2\" minrep=\"2\"><p idx=\"1\" isDel=\"N\"/><p idx=\"2\" isDel=\"N\"/>"
         "<p idx=\"3\" isDel=\"N\"/></ssn>",
         [](clsSession &s) { return s.deleteQuestion(1); },
         "<ssn part=\"2\" minrep=\"2\"><p idx=\"1\" isDel=\"Y\"/><p idx=\"2\" isDel=\"N\"/>"
         "<p idx=\"3\" isDel=\"N\"/></ssn>"},
        {"deletion below the minimum of a record without a rule keeps it",
         "<ssn part=\"2\" minrep=\"2\"><p idx=\"1\" isDel=\"N\"/><p idx=\"2\" isDel=\"N\"/></ssn>",
         [](clsSession &s) { return s.deleteQuestion(1); },
         "<ssn part=\"2\" minrep=\"2\"><p idx=\"1\" isDel=\"Y\"/><p idx=\"2\" isDel=\"N\"/></ssn>"},
        {"deletion below the minimum of a record with a blank rule keeps it",
         "<ssn part=\"2\" minrep=\"2\" MinPart_S=\" \"><p idx=\"1\" isDel=\"N\"/><p idx=\"2\" isDel=\"N\"/></ssn>",
         [](clsSession &s) { return s.deleteQuestion(1); },
         "<ssn part=\"2\" minrep=\"2\" MinPart_S=\" \"><p idx=\"1\" isDel=\"Y\"/><p idx=\"2\" isDel=\"N\"/></ssn>"},
        {"deletion keeps the minimum of another tool's rule",
         "<ssn part=\"2\" minrep=\"3\" MinPart_S=\"todas menos uma pergunta\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"N\"/><p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"N\"/></ssn>",
         [](clsSession &s) { return s.deleteQuestion(4); },
         "<ssn part=\"2\" minrep=\"3\" MinPart_S=\"todas menos uma pergunta\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"N\"/><p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"Y\"/></ssn>"},
        {"deletion below the minimum of another tool's rule keeps it",
         "<ssn part=\"2\" minrep=\"4\" MinPart_S=\"todas as perguntas\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"N\"/><p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"N\"/></ssn>",
         [](clsSession &s) { return s.deleteQuestion(2); },
         "<ssn part=\"2\" minrep=\"4\" MinPart_S=\"todas as perguntas\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"Y\"/><p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"N\"/></ssn>"},
        {"restoring one of two keeps the minimum of a converted record",
         "<ssn part=\"2\" minrep=\"5\" MinPart_S=\"\"><p idx=\"1\" isDel=\"N\"/><p idx=\"2\" isDel=\"N\"/>"
         "<p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"Y\"/><p idx=\"5\" isDel=\"Y\"/></ssn>",
         [](clsSession &s) { return s.undeleteQuestion(4); },
         "<ssn part=\"2\" minrep=\"5\" MinPart_S=\"\"><p idx=\"1\" isDel=\"N\"/><p idx=\"2\" isDel=\"N\"/>"
         "<p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"N\"/><p idx=\"5\" isDel=\"Y\"/></ssn>"},
        // An earlier version kept the minimum of five through a deletion:
        // restoring the question recounts it by the rule.
        {"restore recounts a minimum an earlier version kept",
         "<ssn part=\"2\" minrep=\"5\" MinPart_S=\"100% of questions\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"Y\"/><p idx=\"3\" isDel=\"Y\"/><p idx=\"4\" isDel=\"N\"/><p idx=\"5\" isDel=\"N\"/></ssn>",
         [](clsSession &s) { return s.undeleteQuestion(2); },
         "<ssn part=\"2\" minrep=\"4\" MinPart_S=\"100% of questions\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"N\"/><p idx=\"3\" isDel=\"Y\"/><p idx=\"4\" isDel=\"N\"/><p idx=\"5\" isDel=\"N\"/></ssn>"},
        {"scoring edit under another tool's rule keeps its minimum",
         "<ssn part=\"2\" minrep=\"2\" MinPart_S=\"todas menos uma pergunta\"><p idx=\"1\" isDel=\"N\"/>"
         "<p idx=\"2\" isDel=\"N\"/><p idx=\"3\" isDel=\"N\"/><p idx=\"4\" isDel=\"Y\"/></ssn>",
         [](clsSession &s) { return s.setSessionScoring(1, 0.5, "todas menos uma pergunta", 2, 0); },
         "<ssn part=\"2.00\" perf=\"0.00\" minrep=\"2\" MinPart_S=\"todas menos uma pergunta\">"
         "<p idx=\"1\" isDel=\"N\" anypt=\"0.50\" anspt=\"1.00\"/><p idx=\"2\" isDel=\"N\" anypt=\"0.50\" "
         "anspt=\"1.00\"/><p idx=\"3\" isDel=\"N\" anypt=\"0.50\" anspt=\"1.00\"/>"
         "<p idx=\"4\" isDel=\"Y\" anypt=\"0.50\" anspt=\"1.00\"/></ssn>"},
        // The dialog saved on the item a record without a rule opened on
        // passes no rule: neither the text nor the minimum changes.
        {"scoring edit without a rule keeps the record's minimum and text",
         "<ssn part=\"2\" minrep=\"5\"><p idx=\"1\" isDel=\"N\"/><p idx=\"2\" isDel=\"N\"/>"
         "<p idx=\"3\" isDel=\"Y\"/></ssn>",
         [](clsSession &s) { return s.setSessionScoring(1, 0.5, QString(), 2, 0); },
         "<ssn part=\"2.00\" perf=\"0.00\" minrep=\"5\"><p idx=\"1\" isDel=\"N\" anypt=\"0.50\" anspt=\"1.00\"/>"
         "<p idx=\"2\" isDel=\"N\" anypt=\"0.50\" anspt=\"1.00\"/><p idx=\"3\" isDel=\"Y\" anypt=\"0.50\" "
         "anspt=\"1.00\"/></ssn>"},
        {"session name",
         "<ssn part=\"1\" ssnn=\"\"/>",
         [](clsSession &s) { return s.setSessionName("Lab 3, part 1"); },
         "<ssn part=\"1\" ssnn=\"Lab 3, part 1\"/>"},
    };
    // Brazilian Portuguese writes decimals with a comma. A number formatted or parsed by the
    // default locale would turn "3,1.00" into "3,1,00" and break the pair of votes and points, so
    // the same table has to give the same bytes under both locales.
    for (const char *locale : {"en_US", "pt_BR"}) {
        for (const Row &row : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(locale), QLatin1String(row.name))))
                << QString::fromLatin1(locale) << row.before << row.edit << row.after;
    }
}

void TestClsSessionEdits::editExamples()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, before);
    QFETCH(Edit, edit);
    QFETCH(QByteArray, after);
    // Set before the record is loaded, so that the reading, the edit and the saving all run under
    // the row's locale.
    QLocale::setDefault(QLocale(locale));
    const auto session = load(before);
    // The session's own load error is printed on failure, since a typing slip in a row's record
    // would otherwise look like a refused edit.
    QVERIFY2(session->isLoaded(), qPrintable(session->loadError()));
    QVERIFY(edit(*session));
    // Compares the file and not the session's memory, so an edit that changed its own state
    // without saving would fail here.
    QCOMPARE(canonicalText(readAll(session->filePath)), canonicalText(after));
}

// Another copy of the session (a second gradebook, another computer on the
// shared folder) deleted a question after this one was read: the scoring
// edit writes the minimum for the questions the record it writes holds.
void TestClsSessionEdits::scoringCountsTheQuestionsOnDisk()
{
    // Three questions under a rule of 100%, so the stored minimum of 3 agrees with the record
    // before either copy touches it.
    const QByteArray record = "<ssn part=\"2\" minrep=\"3\" MinPart_S=\"100% of questions\">"
                              "<p idx=\"1\" qType=\"MC\" isDel=\"N\"/><p idx=\"2\" qType=\"MC\" isDel=\"N\"/>"
                              "<p idx=\"3\" qType=\"MC\" isDel=\"N\"/></ssn>";
    // The second load writes the same bytes to the same path again, so both sessions have read an
    // identical record with three undeleted questions.
    const auto stale = load(record);
    const auto other = load(record);
    QVERIFY(other->deleteQuestion(2));
    // 100% of the two questions left is 2. This confirms that the other copy's deletion has
    // reached the disk before the stale session acts on its older reading.
    QCOMPARE(SessionRecord::read(stale->filePath).minimumReplies, QStringLiteral("2"));
    // The rule is worked out on the file: two questions are left, and all but one of them is 1.
    // Counted on the three questions the stale session had read, it would be 2.
    QVERIFY(stale->setSessionScoring(1.5, 0.5, QStringLiteral("all but one question"), 3, 0));
    const SessionRecord written = SessionRecord::read(stale->filePath);
    // Index 1 is question 2. Its deletion by the other copy has to survive, so the edit must apply
    // its change to the current file and not write back the tree it loaded earlier.
    QVERIFY(written.questions.at(1).isDeleted());
    QCOMPARE(written.minimumReplies, QStringLiteral("1"));
    // The stale session has taken over what it wrote, so its own answer agrees with the file
    // without a new load.
    QCOMPARE(stale->getMinimumResponsesRequired(), 1);
}

// Walks one session through several edits and asks for scores in between, which shows that its
// cached figures are rebuilt from the record after each edit.
void TestClsSessionEdits::editsFollowTheRecordOnDisk()
{
    const auto session = load("<ssn part=\"1\" minrep=\"0\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" "
                              "anypt=\"0\" resp_a=\"1,0.00\" resp_b=\"1,1.00\"><v id=\"#A\" ans=\"A\"/>"
                              "<v id=\"#B\" ans=\"B\"/></p></ssn>");
    // One point for taking part and 1.00 for the correct answer B make 2.0.
    QCOMPARE(session->getParticipant_Score("#B"), 2.0);
    // With anypt 0 and anspt 1 the points swap: A now earns 1.00 and B 0.00. With the
    // participation point that gives the 2.0 and 1.0 checked next.
    QVERIFY(session->setCorrectAnswer(1, {{"A", -1}}));
    QCOMPARE(session->getParticipant_Score("#A"), 2.0);
    QCOMPARE(session->getParticipant_Score("#B"), 1.0);
    // This is the record's one question, so deleting it leaves no counted answer and the number of
    // students falls to 0. The votes stay in the file, which is why the restore brings both
    // students back.
    QVERIFY(session->deleteQuestion(1));
    QVERIFY(session->isQuestionDeleted(1));
    QCOMPARE(session->numberOfStudents(), 0);
    QVERIFY(session->undeleteQuestion(1));
    QCOMPARE(session->numberOfStudents(), 2);
    // A response without an entry is not created, nothing is written, and
    // the edit says it did not happen.
    const QDateTime written = QFileInfo(session->filePath).lastModified();
    // Bytes and time are both taken, since a rewrite with the same content would show in the time
    // alone.
    const QByteArray bytes = readAll(session->filePath);
    // Question 1 has entries for A and B but none for E, and the record has no question 7. The two
    // refusals cover a missing response and a missing question.
    QVERIFY(!session->setResponsePoints(1, "e", 4));
    QVERIFY(!session->setResponsePoints(7, "a", 4));
    QCOMPARE(readAll(session->filePath), bytes);
    QCOMPARE(QFileInfo(session->filePath).lastModified(), written);
    // Asked for what the file already holds, it succeeds without writing.
    QVERIFY(session->setResponsePoints(1, "a", 1));
    // The two refusals before this edit left a message behind. Success clears it, also when there
    // was nothing to write.
    QVERIFY(session->editError().isEmpty());
    // Response A already holds 1.00 since it became the correct answer, which is what the last
    // call asked for.
    QCOMPARE(readAll(session->filePath), bytes);
}

// Two situations share this table: the edit names something the record never had, or something the
// session read but the file no longer holds. For both the file is what counts.
void TestClsSessionEdits::editMatchingNothingFailsAndKeepsTheFile_data()
{
    QTest::addColumn<QByteArray>("shown");  // the record as the session read it
    QTest::addColumn<QByteArray>("onDisk"); // the file when the edit comes
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("error");

    // The single response row is "maybe", so points for "nope" find no row although the question
    // exists and is of a type that has rows.
    const QByteArray shortAnswer = "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" cans=\"yes\" anspt=\"2\"><respLs>"
                                   "<respR respLS=\"maybe\" respCP=\"1,0.00\" respS=\"MAYBE\"/></respLs>"
                                   "<v id=\"0000000A\" ans=\"maybe\"/></p></ssn>";
    // A numeric answer that a cut could shorten, used with a question number the file on disk no
    // longer has.
    const QByteArray numeric = "<ssn part=\"1\"><p idx=\"1\" qType=\"NU\" sig=\"8\" anspt=\"1\">"
                               "<v id=\"0000000A\" ans=\"3.14159\"/></p></ssn>";
    // Question 1 is a choice question with an entry for A alone. Question 2 is numeric, but its
    // single answer "%ap%" is no number, so a cut to fewer digits finds nothing to work on.
    const QByteArray choice = "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" resp_a=\"1,0.00\">"
                              "<v id=\"0000000A\" ans=\"A\"/></p><p idx=\"2\" qType=\"NU\" anspt=\"1\">"
                              "<v id=\"0000000A\" ans=\"%ap%\"/></p></ssn>";
    // The message quotes the response as the caller spelled it, so the user can see which one was
    // meant.
    QTest::newRow("points of a response the file lacks")
        << shortAnswer << shortAnswer << Edit([](clsSession &s) { return s.setResponsePoints(1, "nope", 3); })
        << "The session record was not changed: question 1 has no response \"nope\".";
    QTest::newRow("points of a choice the file lacks")
        << choice << choice << Edit([](clsSession &s) { return s.setResponsePoints(1, "c", 3); })
        << "The session record was not changed: question 1 has no response \"c\".";
    QTest::newRow("correct answer of a question the file lacks")
        << choice << choice << Edit([](clsSession &s) { return s.setCorrectAnswer(9, {{"A", -1}}); })
        << "The session record was not changed: it has no question 9.";
    // A question of another type and a numeric question without numbers give the same kind of
    // message: what is missing in either case is a numeric answer.
    QTest::newRow("significant digits of a question that is not numeric")
        << choice << choice << Edit([](clsSession &s) { return s.setSigCharacters(1, 3); })
        << "The session record was not changed: it has no numeric answer to question 1.";
    QTest::newRow("significant digits with no numeric answer to cut")
        << choice << choice << Edit([](clsSession &s) { return s.setSigCharacters(2, 3); })
        << "The session record was not changed: it has no numeric answer to question 2.";
    // The review shows the session as it was read; another copy of the
    // program changed the file since.
    QByteArray renamed = shortAnswer;
    // The quotes in the first pattern limit it to whole attribute values, which changes respLS and
    // the vote's answer together. The second replacement covers respS, so no spelling of the old
    // response remains.
    renamed.replace("\"maybe\"", "\"perhaps\"").replace("MAYBE", "PERHAPS");
    QTest::newRow("response shown but gone from the file")
        << shortAnswer << renamed << Edit([](clsSession &s) { return s.setResponsePoints(1, "maybe", 3); })
        << "The session record was not changed: question 1 has no response \"maybe\".";

    // Delete, restore and the short-answer cut of a question the file no
    // longer holds are not reported as stored.
    const QByteArray two = "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" sig=\"16\" isDel=\"N\" cans=\"yes\" anspt=\"2\">"
                           "<v id=\"0000000A\" ans=\"maybe\"/></p><p idx=\"2\" qType=\"MC\" isDel=\"Y\" "
                           "resp_a=\"1,1.00\"><v id=\"0000000A\" ans=\"A\"/></p></ssn>";
    // A copy in which questions 1 and 2 have become 3 and 4 with the same content. An edit that
    // found its question by position instead of by number would hit the wrong one and report
    // success.
    QByteArray renumbered = two;
    renumbered.replace("idx=\"1\"", "idx=\"3\"").replace("idx=\"2\"", "idx=\"4\"");
    const QString gone = QStringLiteral("The session record was not changed: it has no question %1.");
    // The three edits share one message that differs in the question number, so a row carries the
    // number and the text is filled in when the rows are added.
    const struct
    {
        const char *name;
        Edit edit;
        int idx;
    } questionEdits[] = {
        {"delete", [](clsSession &s) { return s.deleteQuestion(1); }, 1},
        {"restore", [](clsSession &s) { return s.undeleteQuestion(2); }, 2},
        {"short-answer cut", [](clsSession &s) { return s.setSigCharactersForAN(QString(), 1, 3); }, 1},
    };
    // Session and file differ on purpose here: the session reads the first record and then finds
    // the renumbered one in its place.
    for (const auto &edit : questionEdits)
        QTest::newRow(qPrintable(QStringLiteral("%1 of a question rewritten by another copy").arg(edit.name)))
            << two << renumbered << edit.edit << gone.arg(edit.idx);
    // The replacement works on a temporary copy, because replace changes the array it is called on
    // and the original is still needed as the record shown.
    QTest::newRow("numeric cut of a question rewritten by another copy")
        << numeric << QByteArray(numeric).replace("idx=\"1\"", "idx=\"3\"")
        << Edit([](clsSession &s) { return s.setSigCharacters(1, 2); })
        << "The session record was not changed: it has no numeric answer to question 1.";
}

void TestClsSessionEdits::editMatchingNothingFailsAndKeepsTheFile()
{
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, onDisk);
    QFETCH(Edit, edit);
    QFETCH(QString, error);
    // The session reads the first record; the write that follows puts the second one under the
    // same name without the session's knowledge. In the rows where both are equal this changes
    // nothing.
    const auto session = load(shown);
    QVERIFY2(session->isLoaded(), qPrintable(session->loadError()));
    QVERIFY(!write(onDisk).isEmpty());
    // An hour in the past lies far beyond the time resolution of a file system, so a save made
    // right after it cannot end up with the same time by chance.
    const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        QFile file(session->filePath);
        // QFile sets a file time on an open file, so the handle is opened for it. The inner block
        // closes it again before the edit tries to replace the file.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    QVERIFY(!edit(*session));
    // Compared in full, since this is the text a user reads; a refusal without a reason would fail
    // here.
    QCOMPARE(session->editError(), error);
    QCOMPARE(readAll(session->filePath), onDisk);
    QCOMPARE(QFileInfo(session->filePath).lastModified().toUTC(), written);
    // The next edit that succeeds clears the message.
    QVERIFY(session->setSessionName("Lab 3"));
    // The refusal must not leave the session unusable: a later edit on the same object reads the
    // file as it now is and stores its change.
    QVERIFY(session->editError().isEmpty());
}

namespace {

// Every name, loan and answer of a record, in record order, with the
// session's name and each question's deleted flag.
QStringList contentOf(const SessionRecord &record)
{
    QStringList lines{record.error, record.sessionName};
    for (const SessionRecord::Question &q : record.questions) {
        // The deleted flag and sig are the texts as stored, so a missing sig leaves a blank at the
        // end of the line, as in "q 1 Año 1 Y ".
        lines << QStringLiteral("q %1 %2 %3 %4").arg(q.idxText, q.name, q.deleted, q.sig);
        // A choice question's entries in name order: an edit writes
        // attributes back in an order of its own.
        QStringList responses;
        for (const SessionRecord::Response &r : q.responses)
            responses << QStringLiteral(" r %1 %2").arg(r.text, r.value);
        // Rows of a text question stay in file order, so a cut that put them in another order
        // would show as a difference.
        if (!q.isTextQuestion())
            responses.sort();
        lines << responses;
        // The vote's parts go through the record's text function, so this compares readable text
        // and not the form the record stores it in.
        for (const SessionRecord::Vote &v : q.votes)
            lines << QStringLiteral(" v %1 %2 %3").arg(record.text(v.id), record.text(v.loanedTo), record.text(v.answer));
    }
    return lines;
}

} // namespace

// Combines six encodings of one record with four edits, 24 rows in all. The content is the same
// each time, so a difference in the result can come from the encoding alone.
void TestClsSessionEdits::editsKeepEveryNameOfAnEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("changed"); // "n text": line n of contentOf as the edit leaves it

    // Records another tool saved ("save as" in an editor): the loans of
    // josé and Zoë must keep counting for them after any edit.
    const QString text = QStringLiteral(
        "<ssn part=\"1\" ssnn=\"Química\" minrep=\"0\">\n"
        " <p idx=\"1\" qn=\"Año 1\" qType=\"MC\" isDel=\"N\" cans=\"B\" anspt=\"1\" anypt=\"0.5\" "
        "resp_a=\"1,0.50\" resp_b=\"1,1.50\">\n"
        "  <v id=\"#0000000A\" lto=\"josé\" ans=\"B\"/>\n  <v id=\"#0000000B\" lto=\"Zoë, Ann\" ans=\"A\"/>\n </p>\n"
        " <p idx=\"2\" qn=\"Ça va?\" qType=\"AN\" sig=\"16\" isDel=\"N\" cans=\"sí\" anspt=\"1\">\n"
        "  <respLs><respR respLS=\"sí\" respCP=\"1,1.00\" respS=\"Sí\"/></respLs>\n"
        "  <v id=\"#0000000A\" lto=\"josé\" ans=\"Sí\"/>\n </p>\n"
        "</ssn>\n");
    // Puts the name of the encoding in front of the text. The caller then has to encode the bytes
    // to match, or the record would contradict its own declaration.
    const auto declared = [&text](const char *encoding) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(encoding)) + text;
    };
    // Writes the low byte before the high one, as UTF-16LE does: "é", U+00E9, becomes E9 00. The
    // optional mark FF FE is given with its length and added before the text. Plain ASCII
    // characters get a zero byte each, which is what the test later looks for in the output.
    const auto utf16 = [](const QString &xml, bool mark) {
        QByteArray bytes = mark ? QByteArray("\xff\xfe", 2) : QByteArray();
        for (const QChar c : xml) {
            bytes += char(c.unicode() & 0xff);
            bytes += char(c.unicode() >> 8);
        }
        return bytes;
    };
    // The accented letters used here have the same byte in ISO-8859-1 and windows-1252, so
    // toLatin1 serves both records. One UTF-16 record has a mark and no declaration, another a
    // declaration and no mark, so neither hint can be relied on alone.
    const QList<QPair<const char *, QByteArray>> records = {
        {"ISO-8859-1", declared("ISO-8859-1").toLatin1()},
        {"UTF-16 with a byte order mark", utf16(declared("UTF-16"), true)},
        {"UTF-16 without a byte order mark", utf16(declared("UTF-16"), false)},
        {"UTF-16LE, no declaration", utf16(text, true)},
        {"UTF-8", declared("UTF-8").toUtf8()},
        {"windows-1252", declared("windows-1252").toLatin1()},
    };
    // An entry of the list of changes is a line number of contentOf followed by the new line.
    // Cutting question 2 to one character changes three lines: sig becomes 1, the row "Sí" becomes
    // "S" with its points kept, and josé's answer becomes "S".
    const struct
    {
        const char *name;
        Edit edit;
        QStringList changed;
    } edits[] = {
        {"name", [](clsSession &s) { return s.setSessionName("Física 2"); }, {"1 Física 2"}},
        {"points", [](clsSession &s) { return s.setResponsePoints(2, "sí", 2); }, {"8  r Sí 1,2.00"}},
        {"delete", [](clsSession &s) { return s.deleteQuestion(1); }, {"2 q 1 Año 1 Y "}},
        {"cut", [](clsSession &s) { return s.setSigCharactersForAN(QString(), 2, 1); },
         {"7 q 2 Ça va? N 1", "8  r S 1,1.00", "9  v #0000000A josé S"}},
    };
    // Lines not listed as changed are expected to stay as they were, including the names of the
    // question that was not edited.
    for (const auto &record : records) {
        for (const auto &edit : edits)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(record.first), QLatin1String(edit.name))))
                << record.second << edit.edit << edit.changed;
    }
}

void TestClsSessionEdits::editsKeepEveryNameOfAnEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Edit, edit);
    QFETCH(QStringList, changed);
    const auto session = load(bytes);
    QVERIFY2(session->isLoaded(), qPrintable(session->loadError()));
    // Spelled as UTF-8 bytes, so the expected name does not depend on how the compiler reads the
    // source file.
    const QString jose = QString::fromUtf8("jos\xc3\xa9");
    // Loans are found by the decoded name, and the remote comes back without its "#". A wrongly
    // decoded "josé" would give an empty list before the edit is even tried.
    QCOMPARE(session->getStudentIDToLoanClickerIDListMap().value(jose), QStringList{"0000000A"});
    // Built from the original bytes before the edit, so everything the row does not name has to
    // come back exactly as first read.
    QStringList expected = contentOf(SessionRecord::fromBytes(bytes));
    // Pins both the decoding and the line numbering. Without it a name misread in the same way
    // before and after the edit would compare equal, and a shifted numbering would patch the wrong
    // lines.
    QCOMPARE(expected.at(5), QString::fromUtf8(" v #0000000A jos\xc3\xa9 B"));
    QVERIFY(edit(*session));
    // The number up to the first blank is the index, the rest is the new line. "8  r Sí 1,2.00"
    // puts " r Sí 1,2.00" at 8; the second blank belongs to the line, because contentOf indents
    // responses and votes.
    for (const QString &line : changed)
        expected[line.section(' ', 0, 0).toInt()] = line.mid(line.indexOf(' ') + 1);
    // Read back as the record readers read it, and as any XML tool does
    // by the file's own declaration.
    const QByteArray written = readAll(session->filePath);
    QCOMPARE(contentOf(SessionRecord::fromBytes(written)), expected);
    QDomDocument doc;
    // QDomDocument chooses the encoding from the bytes and their declaration by itself, so this
    // catches output that SessionRecord can read but whose declaration is wrong for other tools.
    QVERIFY(doc.setContent(written));
    QCOMPARE(doc.documentElement().attribute("ssnn"), SessionRecord::fromBytes(written).sessionName);
    // Whatever came in, UTF-8 goes out: a UTF-16 mark or a zero byte would mean that the old
    // encoding was carried over.
    QVERIFY(!written.startsWith("\xff\xfe") && !written.contains('\0'));
    // XML without a declaration or a byte order mark counts as UTF-8, so a missing one is
    // accepted. If there is one, it has to name the encoding actually written, not the one the
    // record came with.
    if (written.startsWith("<?xml"))
        QVERIFY2(QString::fromLatin1(written.left(written.indexOf("?>"))).contains(QRegularExpression("encoding=[\"']UTF-8[\"']")),
                 written.left(60).constData());
    // The loans still count for their students.
    QCOMPARE(session->getStudentIDToLoanClickerIDListMap().value(jose), QStringList{"0000000A"});
}

namespace {

// Every attribute of every element as an XML reader gives it (references
// resolved, line breaks, tabs and carriage returns kept): "path name" ->
// value, each element named by its place among its same-named siblings
// ("ssn[0]/p[1]/v[0]"), and the element itself under its path alone.
QMap<QString, QString> wholeReading(const QByteArray &bytes)
{
    // Holds elements and attributes; text between elements and comments is not recorded. The
    // sorted map makes the order of attributes irrelevant.
    QMap<QString, QString> out;
    QXmlStreamReader xml(bytes);
    // With namespace processing off, prefixes stay part of the names and xmlns declarations are
    // reported as ordinary attributes, so a lost declaration would show as well.
    xml.setNamespaceProcessing(false);
    QStringList path;
    // A stack of counters, one for each open element and one at the bottom for the root. The top
    // one counts the children seen so far under each name.
    QList<QHash<QString, int>> seen{{}};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.qualifiedName().toString();
            // Reading an unknown name from the hash inserts 0, and the value is raised after use,
            // so the first "v" in a question becomes v[0] and the next v[1].
            path << QStringLiteral("%1[%2]").arg(name).arg(seen.last()[name]++);
            // The element's own children start with an empty counter, so numbering begins again at
            // 0 inside each question.
            seen << QHash<QString, int>();
            const QString at = path.join(QLatin1Char('/'));
            // The element gets an entry even if it has no attributes, so a removed or added empty
            // element makes a difference.
            out.insert(at, QString());
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                out.insert(at + QLatin1Char(' ') + attribute.qualifiedName().toString(), attribute.value().toString());
        } else if (xml.isEndElement()) {
            // Path and counters are taken down together. If one fell behind, later siblings would
            // be filed under the wrong parent.
            path.removeLast();
            seen.removeLast();
        }
    }
    // Malformed XML ends the loop early and leaves a partial map, so the error is stored under a
    // key of its own for the caller to check.
    if (xml.hasError())
        out.insert(QStringLiteral("error"), xml.errorString());
    return out;
}

// Takes out the entries an edit may change, so that what remains can be compared for equality. A
// match anywhere in the key counts, so the patterns bring their own anchors.
QMap<QString, QString> without(QMap<QString, QString> reading, const QRegularExpression &named)
{
    // Erasing ends the validity of the iterator, so the loop goes on from the one erase returns
    // and steps forward by itself when nothing was erased.
    for (auto it = reading.begin(); it != reading.end();)
        it = named.match(it.key()).hasMatch() ? reading.erase(it) : std::next(it);
    return reading;
}

// Students' long answers over several lines, with tabs and carriage
// returns, in votes, response rows and names; one attribute holds a raw
// line break, which every reader takes as a blank.
const QByteArray kMultiLine =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept -->\n"
    "<ssn part=\"1\" minrep=\"0\" ssnn=\"Week 3&#10;Lab&#9;B&#13;\">\n"
    " <p idx=\"1\" qn=\"Short&#10;answer\" qType=\"AN\" sig=\"16\" isDel=\"N\" cans=\"Paris\" anspt=\"1\" anypt=\"0.5\">\n"
    "  <cansLs><cansR cans=\"PARIS\"/></cansLs>\n"
    "  <respLs><respR respLS=\"paris\" respCP=\"1,1.50\" respS=\"Paris\"/>"
    "<respR respLS=\"line one&#10;line two\" respCP=\"1,0.50\" respS=\"Line one&#10;line two\"/></respLs>\n"
    "  <v id=\"#0000000A\" ans=\"Paris\" fans=\"Paris&#9;\" tm=\"1.00\"/>\n"
    "  <v id=\"#0000000B\" ans=\"Line one&#10;line two\" fans=\"Line one&#13;&#10;line two\" tm=\"2.00\"/>\n"
    " </p>\n"
    " <p idx=\"2\" qType=\"NU\" sig=\"8\" cans=\"3.14159\" anspt=\"1\" anypt=\"0.5\">\n"
    "  <respLs><respR respLS=\"3.14159\" respCP=\"1,1.50\" respS=\"3.14159\"/>"
    "<respR respLS=\"1 000\" respCP=\"1,1.50\" respS=\"1 000\"/></respLs>\n"
    "  <v id=\"#0000000A\" ans=\"3.14159\" fans=\"3.1&#10;\"/><v id=\"#0000000B\" ans=\"1 000\" lto=\"Zo\xc3\xab&#9;Ann\"/>\n"
    " </p>\n"
    " <p idx=\"3\" qn=\"Essay\nraw\" qType=\"LA\" isDel=\"N\" anspt=\"0\" anypt=\"1\">\n"
    "  <respLs><respR respLS=\"first line&#10;&#10;second&#9;line&#13;\" respCP=\"1,1.00\" "
    "respS=\"First line&#10;&#10;second&#9;line&#13;\"/></respLs>\n"
    "  <v id=\"#0000000A\" ans=\"First line&#10;&#10;second&#9;line&#13;\" fans=\"First line&#10;\"/>\n"
    " </p>\n"
    " <p idx=\"4\" qType=\"MC\" isDel=\"Y\" cans=\"B\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,0.50\" resp_b=\"1,1.50\">\n"
    "  <v id=\"#0000000A\" ans=\"B\" fans=\"A&#10;B\"/>\n"
    " </p>\n"
    "</ssn>\n";

using Values = QMap<QString, QString>;

} // namespace

// The alias is needed here: the comma in QMap<QString, QString> would be taken as separating two
// macro arguments.
Q_DECLARE_METATYPE(Values)

void TestClsSessionEdits::editsChangeOnlyWhatTheyName_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("named");  // what the edit may change: a pattern over wholeReading's keys
    QTest::addColumn<Values>("expected"); // some of it, as the edit leaves it

    // Builds the pattern of what a cut may touch in one question, given its place counted from 0.
    // That is sig, cans and cansO, the ans and ansO of its votes, and whatever lies under respLs
    // or cansLs. Other attributes of a vote, such as fans, tm, lto and id, are left out, so a
    // change there fails the test.
    const auto cutOf = [](int question) {
        const QString p = QStringLiteral("^ssn\\[0\\]/p\\[%1\\]").arg(question);
        return p + QStringLiteral(" (sig|cans|cansO)$|") + p + QStringLiteral("/v\\[\\d+\\] (ans|ansO)$|") + p
               + QStringLiteral("/(respLs|cansLs)\\[");
    };
    // The edit takes the question's idx, the pattern its place from 0, so question 3 appears as
    // p[2]. This record has no rule for the minimum, so minrep must stay and is not in the
    // pattern.
    QTest::newRow("delete") << Edit([](clsSession &s) { return s.deleteQuestion(3); })
                            << "^ssn\\[0\\]/p\\[2\\] isDel$" << Values{{"ssn[0]/p[2] isDel", "Y"}};
    QTest::newRow("restore") << Edit([](clsSession &s) { return s.undeleteQuestion(4); })
                             << "^ssn\\[0\\]/p\\[3\\] isDel$" << Values{{"ssn[0]/p[3] isDel", "N"}};
    // Six characters of "Line one" are "Line o", and the full answer with its line break moves to
    // ansO. "Paris" has five and stays whole.
    QTest::newRow("short-answer cut")
        << Edit([](clsSession &s) { return s.setSigCharactersForAN(QString(), 1, 6); }) << cutOf(0)
        << Values{{"ssn[0]/p[0] sig", "6"},
                  {"ssn[0]/p[0]/v[1] ans", "Line o"},
                  {"ssn[0]/p[0]/v[1] ansO", "Line one\nline two"},
                  {"ssn[0]/p[0]/v[0] ans", "Paris"}};
    // The line break counts as one character: eight for "Line one", one for the break and three
    // for "lin" make 12.
    QTest::newRow("short-answer cut across a line break")
        << Edit([](clsSession &s) { return s.setSigCharactersForAN(QString(), 1, 12); }) << cutOf(0)
        << Values{{"ssn[0]/p[0]/v[1] ans", "Line one\nlin"}};
    // 3.14159 becomes 3.1 at two digits. "1 000" is not read as a number and keeps its text.
    QTest::newRow("numeric cut") << Edit([](clsSession &s) { return s.setSigCharacters(2, 2); }) << cutOf(1)
                                 << Values{{"ssn[0]/p[1] sig", "2"},
                                           {"ssn[0]/p[1]/v[0] ans", "3.1"},
                                           {"ssn[0]/p[1]/v[1] ans", "1 000"}};
}

void TestClsSessionEdits::editsChangeOnlyWhatTheyName()
{
    QFETCH(Edit, edit);
    QFETCH(QString, named);
    QFETCH(Values, expected);
    const auto session = load(kMultiLine);
    QVERIFY2(session->isLoaded(), qPrintable(session->loadError()));
    // Taken from the constant, not from the file, so damage done while loading would not slip into
    // the reference.
    const QMap<QString, QString> before = wholeReading(kMultiLine);
    // Checks the tool before it is used: a reader that turned the references into blanks would
    // make both sides equally wrong and hide the loss.
    QCOMPARE(before.value("ssn[0] ssnn"), QStringLiteral("Week 3\nLab\tB\r"));
    QVERIFY(edit(*session));
    const QByteArray written = readAll(session->filePath);
    const QMap<QString, QString> after = wholeReading(written);
    // Checked before the comparison, as a file cut short would otherwise show up as a long list of
    // missing keys.
    QVERIFY2(!after.contains("error"), written.constData());
    const QRegularExpression pattern(named);
    // An invalid pattern matches nothing, and the edit's own change would then look like damage.
    QVERIFY(pattern.isValid());
    // An element added or lost outside the pattern shows too, since it has a key of its own and
    // moves the numbers of the siblings behind it.
    QCOMPARE(without(after, pattern), without(before, pattern));
    // The comparison above ignores the named part, so its values are checked one by one here. A
    // missing key gives "<missing>", which tells it from an empty attribute.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(after.value(it.key(), "<missing>"), it.value());
    // The session's own reading keeps the lines too.
    QCOMPARE(session->getSessionName(), QStringLiteral("Week 3\nLab\tB\r"));
    // The file is parsed anew, so a session that kept the lines in memory while flattening them on
    // disk would still fail.
    QCOMPARE(SessionRecord::fromBytes(written).sessionName, QStringLiteral("Week 3\nLab\tB\r"));
}

// Each row asks for what the record already holds. That has to count as success, unlike an edit
// whose target is missing.
void TestClsSessionEdits::editThatChangesNothingWritesNothing_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("delete a deleted question") << Edit([](clsSession &s) { return s.deleteQuestion(4); }) << kMultiLine;
    QTest::newRow("restore a question not deleted") << Edit([](clsSession &s) { return s.undeleteQuestion(3); }) << kMultiLine;
    // Question 2 has no isDel, which counts as not deleted. Restoring it must not add isDel="N"
    // just to spell that out.
    QTest::newRow("restore a question without a mark") << Edit([](clsSession &s) { return s.undeleteQuestion(2); }) << kMultiLine;
    // Question 1 is stored with sig="16", so a cut to 16 is the state it is in.
    QTest::newRow("short-answer cut to its characters")
        << Edit([](clsSession &s) { return s.setSigCharactersForAN(QString(), 1, 16); }) << kMultiLine;
    QTest::newRow("numeric cut to its digits") << Edit([](clsSession &s) { return s.setSigCharacters(2, 8); }) << kMultiLine;
    // Line break, tab and carriage return have to compare equal to the references in the file, or
    // an unchanged name would be rewritten.
    QTest::newRow("the same name") << Edit([](clsSession &s) { return s.setSessionName("Week 3\nLab\tB\r"); }) << kMultiLine;
    // The stored pair is "1,1.50", so 1.5 is the same value in another spelling.
    QTest::newRow("the same points") << Edit([](clsSession &s) { return s.setResponsePoints(1, "paris", 1.5); }) << kMultiLine;
    // The review shows a numeric question without sig at 8 digits.
    QTest::newRow("numeric cut to 8 without sig")
        << Edit([](clsSession &s) { return s.setSigCharacters(2, 8); })
        << QByteArray(kMultiLine).replace("qType=\"NU\" sig=\"8\"", "qType=\"NU\"");
}

void TestClsSessionEdits::editThatChangesNothingWritesNothing()
{
    QFETCH(Edit, edit);
    QFETCH(QByteArray, record);
    const auto session = load(record);
    // A rewrite with identical bytes would pass the content check, so the file is given an old
    // time that such a rewrite would replace.
    const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        QFile file(session->filePath);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    QVERIFY(edit(*session));
    QVERIFY(session->editError().isEmpty());
    QCOMPARE(readAll(session->filePath), record);
    QCOMPARE(QFileInfo(session->filePath).lastModified().toUTC(), written);
}

void TestClsSessionEdits::numericCutKeepsAnswersItCannotRead()
{
    const auto session = load(kMultiLine);
    // The row "1 000" carries 1.50 points although it differs from the correct answer. The score
    // comes from the row, so the points depend on vote and row keeping the same text.
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(2, "#0000000B"), 1.5);
    // 3.14159 has exactly six digits, so it too comes out unchanged and both rows can be compared
    // with their old values.
    QVERIFY(session->setSigCharacters(2, 6));
    // "1 000" is no number to the cut: its vote, row and points stay.
    const auto responses = session->getResponses(2);
    // The keys come sorted as text, with the blank in "1 000" playing no part in the order here:
    // "1" comes before "3".
    QCOMPARE(responses.keys(), (QStringList{"1 000", "3.14159"}));
    QCOMPARE(responses.value("1 000").value(clsSession::responses_VoteCount), 1.0);
    QCOMPARE(responses.value("1 000").value(clsSession::responses_Points), 1.5);
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(2, "#0000000B"), 1.5);
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(2, "#0000000A"), 1.5);
    // And read back from the file.
    clsSession again(1, session->filePath, m_dir->filePath("Chem"), kName);
    // A second session on the same file shows that vote and row still fit together in the saved
    // record, not just in the first session's memory.
    QCOMPARE(again.getParticipant_ScoreForSingleQuestion(2, "#0000000B"), 1.5);
    // A real cut this time: the number shortens to 3.1, while the row beside it that cannot be
    // read keeps text and points.
    QVERIFY(session->setSigCharacters(2, 2));
    QCOMPARE(session->getResponses(2).keys(), (QStringList{"1 000", "3.1"}));
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(2, "#0000000B"), 1.5);
}

void TestClsSessionEdits::numericCutKeepsThePointsOfEveryRow_data()
{
    QTest::addColumn<QByteArray>("rows");
    // One answer uses a decimal comma and has negative points, so the cut must both understand the
    // comma and carry a penalty over to the new row.
    QTest::newRow("penalty") << QByteArray("<respR respLS=\"2.50\" respCP=\"1,1.50\" respS=\"2.50\"/>"
                                           "<respR respLS=\"-3,14\" respCP=\"1,-0.50\" respS=\"-3,14\"/>");
    // Rows another tool wrote with respS and no respLS: the readers score
    // them by their text in lower case.
    QTest::newRow("rows with their text alone") << QByteArray("<respR respS=\"2.50\" respCP=\"1,1.50\"/>"
                                                              "<respR respS=\"-3,14\" respCP=\"1,-0.50\"/>");
}

void TestClsSessionEdits::numericCutKeepsThePointsOfEveryRow()
{
    QFETCH(QByteArray, rows);
    // The votes use the same spelling as the rows, comma included, because that is how an answer
    // finds its points before the cut.
    const auto session = load("<ssn part=\"1\"><p idx=\"1\" qType=\"NU\" sig=\"8\" cans=\"2.50\" anspt=\"1\"><respLs>"
                              + rows + "</respLs><v id=\"#0000000A\" ans=\"2.50\"/><v id=\"#0000000B\" ans=\"-3,14\"/></p></ssn>");
    QVERIFY2(session->isLoaded(), qPrintable(session->loadError()));
    // The points before the cut are checked first, so a later failure can be put down to the cut
    // and not to the reading.
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(1, "#0000000A"), 1.5);
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(1, "#0000000B"), -0.5);
    // Both answers change at two digits, so neither row keeps its old key and the points have to
    // be carried over to new ones.
    QVERIFY(session->setSigCharacters(1, 2));
    clsSession again(1, session->filePath, m_dir->filePath("Chem"), kName);
    // The editing session and a new one read from disk must agree. They would differ if the cut
    // were saved incompletely or not taken over in memory.
    for (clsSession *read : {session.get(), &again}) {
        // The cut goes down, not towards zero: -3.14 becomes -3.2, while 2.50 becomes 2.5. The
        // comma has turned into a point, and "-" sorts before the digits.
        QCOMPARE(read->getResponses(1).keys(), (QStringList{"-3.2", "2.5"}));
        QCOMPARE(read->getParticipant_ScoreForSingleQuestion(1, "#0000000A"), 1.5);
        QCOMPARE(read->getParticipant_ScoreForSingleQuestion(1, "#0000000B"), -0.5);
    }
}

void TestClsSessionEdits::editsReachEveryQuestionTheReadersRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("after"); // question 1's deleted flag, sig and its vote's answer as read

    // The usual form of the record, from which the variants below are made by replacing text.
    // Question 2 is there to show that the edit stays with its target.
    const QByteArray one = "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" sig=\"16\" isDel=\"N\" cans=\"yes\" anspt=\"2\">"
                           "<respLs><respR respLS=\"maybe\" respCP=\"1,0.00\" respS=\"MAYBE\"/></respLs>"
                           "<v id=\"0000000A\" ans=\"maybe\"/></p><p idx=\"2\" qType=\"MC\" resp_a=\"1,1.00\">"
                           "<v id=\"0000000A\" ans=\"A\"/></p></ssn>";
    // The same record with question 1 marked deleted, so that the restore rows have something to
    // undo.
    QByteArray deleted = one;
    deleted.replace("isDel=\"N\"", "isDel=\"Y\"");
    // Ways of writing the record that the readers accept. Each function takes its array by value,
    // so the replacement works on a copy and the shared record stays intact for the next form.
    const QList<QPair<const char *, std::function<QByteArray(QByteArray)>>> forms = {
        {"idx=\"01\"", [](QByteArray b) { return b.replace("idx=\"1\"", "idx=\"01\""); }},
        {"idx=\" 1 \"", [](QByteArray b) { return b.replace("idx=\"1\"", "idx=\" 1 \""); }},
        {"in a namespace",
         [](QByteArray b) {
             // Both questions get the prefix. The pattern "<p " includes the blank, and the
             // closing one the bracket, so respLs, respR and the root's part attribute are not
             // touched.
             return b.replace("<ssn part=\"1\">", "<ssn part=\"1\" xmlns:y=\"urn:y\">").replace("<p ", "<y:p ")
                 .replace("</p>", "</y:p>");
         }},
        {"inside another element",
         [](QByteArray b) { return b.replace("<ssn part=\"1\">", "<ssn part=\"1\"><g>").replace("</ssn>", "</g></ssn>"); }},
        {"without sig", [](QByteArray b) { return b.replace(" sig=\"16\"", ""); }},
    };
    for (const auto &form : forms) {
        // The expected text is flag, sig and answer. Without sig the middle part is empty, which
        // leaves two blanks, and a deletion must not add the attribute.
        QTest::newRow(qPrintable(QStringLiteral("delete, %1").arg(QLatin1String(form.first))))
            << form.second(one) << Edit([](clsSession &s) { return s.deleteQuestion(1); })
            << (form.first == QLatin1String("without sig") ? "Y  maybe" : "Y 16 maybe");
        QTest::newRow(qPrintable(QStringLiteral("restore, %1").arg(QLatin1String(form.first))))
            << form.second(deleted) << Edit([](clsSession &s) { return s.undeleteQuestion(1); })
            << (form.first == QLatin1String("without sig") ? "N  maybe" : "N 16 maybe");
        // "maybe" at three characters is "may". The cut writes sig="3" even where the attribute
        // was missing, so this row needs no special case.
        QTest::newRow(qPrintable(QStringLiteral("short-answer cut, %1").arg(QLatin1String(form.first))))
            << form.second(one) << Edit([](clsSession &s) { return s.setSigCharactersForAN(QString(), 1, 3); })
            << "N 3 may";
    }
}

void TestClsSessionEdits::editsReachEveryQuestionTheReadersRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Edit, edit);
    QFETCH(QString, after);
    const auto session = load(bytes);
    QVERIFY2(session->isLoaded(), qPrintable(session->loadError()));
    QVERIFY(edit(*session));
    QVERIFY(session->editError().isEmpty());
    // Reads the result once from bytes and once by path, so both entry points of SessionRecord
    // have to find the edited question.
    for (const SessionRecord &read : {SessionRecord::fromBytes(readAll(session->filePath)),
                                      SessionRecord::read(session->filePath)}) {
        // Looked up by number, which is what the spellings "01" and " 1 " put to the test. The
        // result is a pointer and is checked before it is used.
        const SessionRecord::Question *question = read.question(1);
        QVERIFY(question);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(question->deleted, question->sig, read.text(question->votes.value(0).answer)),
                 after);
        // The other question is as it was.
        QCOMPARE(read.question(2)->responses.value(0).value, QStringLiteral("1,1.00"));
    }
    // The editing session is asked as well. It should agree with the file without being loaded
    // again.
    QCOMPARE(session->isQuestionDeleted(1), after.startsWith('Y'));
}

// The second row starts from the first row's expected result, so the way back to more characters
// is judged on its own and does not depend on the cut made by this program.
void TestClsSessionEdits::shortAnswerCutAgreesWithTheStylesheet_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("golden"); // the stylesheet's result
    QTest::newRow("cut to 2") << "data/xslt_record.xml" << 2 << "data/xslt_sig_2.xml";
    QTest::newRow("back to 5") << "data/xslt_sig_2.xml" << 5 << "data/xslt_sig_2_5.xml";
}

void TestClsSessionEdits::shortAnswerCutAgreesWithTheStylesheet()
{
    QFETCH(QString, source);
    QFETCH(int, n);
    QFETCH(QString, golden);
    // A data file that was not found would be written as the text "<missing>", which is no record,
    // so the test fails instead of comparing nothing.
    const auto session = load(readAll(TALLYVOX_FINDTESTDATA(source)));
    QVERIFY(session->setSigCharactersForAN(QString(), 2, unsigned(n)));
    // Both sides go through contentOf, so layout and the order of a choice question's attributes
    // do not count, but the order of short-answer rows does.
    QCOMPARE(contentOf(SessionRecord::fromBytes(readAll(session->filePath))),
             contentOf(SessionRecord::fromBytes(readAll(TALLYVOX_FINDTESTDATA(golden)))));
}


void TestClsSessionEdits::shortAnswerCutKeepsThePointsOfEveryAnswer_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("points"); // of students A, B, C after the cut

    // A template with the correct answer, the rows and three votes. The arg call with five texts
    // replaces them in one pass, so a percent sign in one of them is not taken for a place to
    // fill.
    const QString record = QStringLiteral(
        "<ssn part=\"1\"><p idx=\"1\" qType=\"AN\" sig=\"16\" cans=\"%1\" anspt=\"1\"><respLs>%2</respLs>"
        "<v id=\"#0000000A\" ans=\"%3\"/><v id=\"#0000000B\" ans=\"%4\"/><v id=\"#0000000C\" ans=\"%5\"/></p></ssn>");
    // Rows another tool wrote with their lower-case text alone: the readers
    // score by it.
    const QByteArray keyOnly = record
                                   .arg("Paris",
                                        "<respR respLS=\"paris\" respCP=\"1,1.50\"/>"
                                        "<respR respLS=\"lyon\" respCP=\"1,-0.50\"/><respR respLS=\"nice\" respCP=\"1,0.00\"/>",
                                        "Paris", "Lyon", "Nice")
                                   .toUtf8();
    // No answer is longer than ten characters, so no text is shortened. The rows must keep their
    // points even though the edit may have to write them anew.
    QTest::newRow("rows without respS, answers whole") << keyOnly << 10 << QStringList{"1.5", "-0.5", "0"};
    // Par, Lyo and Nic still differ at three characters, so no two rows merge and the three
    // values, one of them negative, stay apart.
    QTest::newRow("rows without respS, cut to 3") << keyOnly << 3 << QStringList{"1.5", "-0.5", "0"};
    // German answers whose capitals are longer than they are: "STRASSE".
    const QByteArray german = record
                                  .arg(QString::fromUtf8("Stra\xc3\x9f" "e"),
                                       QString::fromUtf8("<respR respLS=\"stra\xc3\x9f" "e\" respCP=\"1,1.50\" respS=\"Stra\xc3\x9f" "e\"/>"
                                                         "<respR respLS=\"ma\xc3\x9f\" respCP=\"1,0.50\" respS=\"Ma\xc3\x9f\"/>"
                                                         "<respR respLS=\"fu\xc3\x9f\" respCP=\"1,0.00\" respS=\"FU\xc3\x9f\"/>"),
                                       QString::fromUtf8("Stra\xc3\x9f" "e"), QString::fromUtf8("Ma\xc3\x9f"),
                                       QString::fromUtf8("fu\xc3\x9f"))
                                  .toUtf8();
    QTest::newRow("German, answers whole") << german << 10 << QStringList{"1.5", "0.5", "0"};
    // "Straße" has six characters and becomes "Straß" at five; "Maß" is short enough to stay. In
    // capitals the first is "STRASSE" with seven, so counting or cutting on the capitals would
    // give another text and the answer would no longer find its row.
    QTest::newRow("German, cut to 5") << german << 5 << QStringList{"1.5", "0.5", "0"};
}

void TestClsSessionEdits::shortAnswerCutKeepsThePointsOfEveryAnswer()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, n);
    QFETCH(QStringList, points);
    const auto session = load(bytes);
    QVERIFY2(session->isLoaded(), qPrintable(session->loadError()));
    // In the order of the points column, so the two lists can be compared directly.
    const QStringList students{"#0000000A", "#0000000B", "#0000000C"};
    QStringList before;
    for (const QString &id : students)
        before << QString::number(session->getParticipant_ScoreForSingleQuestion(1, id));
    // The same values are expected before and after the cut. QString::number drops trailing zeros,
    // hence "1.5" and "0" in the table and not "1.50" and "0.00".
    QCOMPARE(before, points);
    QVERIFY(session->setSigCharactersForAN(QString(), 1, unsigned(n)));
    clsSession again(1, session->filePath, m_dir->filePath("Chem"), kName);
    for (clsSession *read : {session.get(), &again}) {
        QStringList after;
        for (const QString &id : students)
            after << QString::number(read->getParticipant_ScoreForSingleQuestion(1, id));
        QCOMPARE(after, points);
    }
}

// The counterpart in scores to the examples without anypt and anspt: the points are read through
// the session's own totals instead of from the file.
void TestClsSessionEdits::demotedAnswerWithoutAnsptScoresAsAWrongOne()
{
    // With part and minrep at 0 the score is the response's points alone, which keeps the sums
    // below easy to follow.
    const auto session = load("<ssn part=\"0\" minrep=\"0\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"\" "
                              "resp_a=\"1,0.50\" resp_b=\"2,1.50\" resp_c=\"1,0.50\"><v id=\"#A\" ans=\"A\"/>"
                              "<v id=\"#B\" ans=\"B\"/><v id=\"#C\" ans=\"C\"/></p></ssn>");
    // Nothing in the question says what it is worth, so the figures come from the responses: the
    // largest, 1.50, is the total, the wrong answers' 0.50 is for responding, and the difference
    // of 1.0 is for being correct.
    QCOMPARE(session->getPointsPossible(), 1.5);
    QCOMPARE(session->getPointsForResponding(), 0.5);
    QCOMPARE(session->getCorrectAnswerPoints(), 1.0);
    QVERIFY(session->setCorrectAnswer(1, {{"A", -1}}));
    // A rises to the full 1.5 and B falls to 0.5. Had B kept its points, two answers would count
    // as correct, and had it fallen to 0, it would be worse off than C.
    QCOMPARE(session->getParticipant_Score("#A"), 1.5);
    QCOMPARE(session->getParticipant_Score("#B"), 0.5);
    QCOMPARE(session->getParticipant_Score("#C"), 0.5);
    // Changing which answer is correct moves the points between responses but leaves the worth of
    // the question as it was.
    QCOMPARE(session->getPointsPossible(), 1.5);
}

// Points set by hand can lift a wrong answer above the correct one, and the total a student can
// reach has to follow, or a score could exceed it.
void TestClsSessionEdits::raisedResponsePointsRaiseThePointsPossible()
{
    const auto session = load("<ssn part=\"0\" minrep=\"0\"><p idx=\"1\" qType=\"MC\" cans=\"A\" anspt=\"2\" "
                              "anypt=\"1\" resp_a=\"1,3.00\" resp_b=\"1,1.00\"><v id=\"#A\" ans=\"A\"/>"
                              "<v id=\"#B\" ans=\"B\"/></p></ssn>");
    // The correct answer A is worth 1 for answering plus 2 for being correct.
    QCOMPARE(session->getPointsPossible(), 3.0);
    QVERIFY(session->setResponsePoints(1, "b", 5));
    QCOMPARE(session->getParticipant_PerfPoints("#B"), 5.0);
    // The largest response now is B with 5, so it sets the total although A is still the correct
    // answer.
    QCOMPARE(session->getPointsPossible(), 5.0);
    session->processQuestionInfo();
    // The table keeps its figures as text with two decimals, so this checks the formatting along
    // with the value.
    QCOMPARE(session->questionTable.value(1).value(clsSession::question_pointsPossible), QStringList{"5.00"});
    // Lowered again, the question is worth its correct answer once more.
    QVERIFY(session->setResponsePoints(1, "b", 1));
    // The total is worked out anew and not merely raised, so it comes down again to A's 3.00.
    QCOMPARE(session->getPointsPossible(), 3.0);
}

// Cutting to significant digits goes down to the next value and does not round to the nearest.
// Trailing zeros behind the point are dropped, and zeros in front of the first digit do not count.
void TestClsSessionEdits::cutNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<uint>("digits");
    QTest::addColumn<QString>("text");
    // Rounding to the nearest would give 4.6; going down gives 4.5.
    QTest::newRow("4.56 to 2") << 4.56 << 2u << "4.5";
    QTest::newRow("2 to 3") << 2.0 << 3u << "2";
    // Digits before the point cannot be dropped without changing the size of the number, so they
    // become zeros: 1234.5 at two digits is 1200.
    QTest::newRow("1234.5 to 2") << 1234.5 << 2u << "1200";
    // The first significant digit is the 1, so three digits reach as far as 0.000123.
    QTest::newRow("0.000123456 to 3") << 0.000123456 << 3u << "0.000123";
    // Down means towards the smaller number, which for a negative value is away from zero: -4.6,
    // not -4.5.
    QTest::newRow("-4.56 to 2") << -4.56 << 2u << "-4.6";
    // Rounding would carry over into 100; cutting leaves 99.9.
    QTest::newRow("99.99 to 3") << 99.99 << 3u << "99.9";
    QTest::newRow("2.5 to 4") << 2.5 << 4u << "2.5";
    // Zero has no first significant digit and no logarithm, so it cannot go through the usual
    // scaling and needs an answer of its own.
    QTest::newRow("0") << 0.0 << 3u << "0";
    // Very large values switch to exponent form, and there the requested digits are written out,
    // zeros included.
    QTest::newRow("1e15 to 3") << 1e15 << 3u << "1.00E+15";
    // The binary floor merged these with their neighbours.
    QTest::newRow("0.29 to 2") << 0.29 << 2u << "0.29";
    // The double nearest to 1.15 lies slightly below it, so multiplying by 100 and taking the
    // floor would give 114 and the text 1.14. The result has to follow the decimal digits as they
    // are written.
    QTest::newRow("1.15 to 3") << 1.15 << 3u << "1.15";
}

void TestClsSessionEdits::cutNumbers()
{
    QFETCH(double, value);
    QFETCH(uint, digits);
    QFETCH(QString, text);
    // A static call without a session or a record, so what is tested is the text alone.
    QCOMPARE(clsSession::doSigChanges(value, digits), text);
}

void TestClsSessionEdits::significantCharacters_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("expected");
    // A choice question has nothing to cut, so a stored sig is passed over and the default of 16
    // is given.
    QTest::newRow("choice") << "qType=\"MC\" sig=\"3\"" << 16;
    QTest::newRow("numeric without sig") << "qType=\"NU\"" << 8;
    QTest::newRow("short answer without sig") << "qType=\"AN\"" << 16;
    // The type is compared without regard to case, so "nu" counts as numeric and its stored 5 is
    // used.
    QTest::newRow("numeric") << "qType=\"nu\" sig=\"5\"" << 5;
    // A missing sig gives the default, but one that is no number gives 0, so callers can meet a
    // value below 1.
    QTest::newRow("not a number") << "qType=\"AN\" sig=\"x\"" << 0;
}

void TestClsSessionEdits::significantCharacters()
{
    QFETCH(QString, question);
    QFETCH(int, expected);
    const auto session = load(QStringLiteral("<ssn><p idx=\"1\" %1/></ssn>").arg(question).toUtf8());
    QCOMPARE(session->getSigCharacters(1), expected);
    // The record has no question 2, and asking for it gives 16 instead of an error.
    QCOMPARE(session->getSigCharacters(2), 16);
}

// Follows one short-answer question down to two characters and back to five, looking at the file
// and at the session's figures after each step.
void TestClsSessionEdits::alphanumericCutAndRestore()
{
    // The answers "abc" and "ABd" differ at first and fall together at two characters. A third
    // remote has an empty answer, and a comment and a second question stand around the part that
    // changes.
    const QByteArray record = "<!--legend-->\n<ssn part=\"1\" minrep=\"0\">\n"
                              " <p idx=\"1\" qType=\"AN\" sig=\"16\" cans=\"Abc\" anspt=\"1\" anypt=\"0.5\">\n"
                              "  <cansLs><cansR cans=\"ABC\"/></cansLs>\n"
                              "  <respLs><respR respLS=\"abc\" respCP=\"1,1.50\" respS=\"abc\"/>"
                              "<respR respLS=\"abd\" respCP=\"1,0.50\" respS=\"ABd\"/></respLs>\n"
                              "  <v id=\"#A\" ans=\"abc\" tm=\"1.00\"/><v id=\"#B\" ans=\"ABd\"/><v id=\"#C\" ans=\"\"/>\n"
                              " </p>\n"
                              " <p idx=\"2\" qType=\"MC\" resp_a=\"1,1.00\"><v id=\"#A\" ans=\"A\"/></p>\n"
                              "</ssn>\n";
    const auto session = load(record);
    QVERIFY(session->setSigCharactersForAN(QString(), 1, 2));
    const QDomDocument cut = RecordTree::load(session->filePath);
    // The comment stands before the root element and is therefore the document's first child;
    // saving just the root would lose it.
    QCOMPARE(cut.firstChild().toComment().data(), QStringLiteral("legend"));
    const QDomElement question = cut.documentElement().firstChildElement("p");
    QCOMPARE(question.attribute("sig"), QStringLiteral("2"));
    // The correct answer is cut along with the students' answers. Left at "Abc", it would match
    // none of the shortened ones.
    QCOMPARE(question.attribute("cans"), QStringLiteral("Ab"));
    // Searches the whole question, so it finds the rows inside respLs without going through that
    // element.
    const QDomNodeList rows = question.elementsByTagName("respR");
    QCOMPARE(rows.count(), 1); // the remote without an answer adds no row
    // Two spellings share this row, "ab" and "AB", so the shown text is in capitals and the key
    // used for matching is in lower case.
    QCOMPARE(rows.at(0).toElement().attribute("respS"), QStringLiteral("AB"));
    QCOMPARE(rows.at(0).toElement().attribute("respLS"), QStringLiteral("ab"));
    // One vote from each of the old rows makes 2. The joined answer matches the cut correct answer
    // "Ab", so it is worth 0.5 + 1 = 1.50.
    QCOMPARE(rows.at(0).toElement().attribute("respCP"), QStringLiteral("2,1.50"));
    QCOMPARE(session->getResponses(1).value("AB").value(clsSession::responses_VoteCount), 2.0);
    // "ABd" was wrong and earned 0.50. At two characters it can no longer be told from the correct
    // answer and earns the full 1.50.
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(1, "#B"), 1.5);
    QVERIFY(session->getIsCorrectResponse(1, "AB"));
    // The other question passes through.
    QCOMPARE(cut.documentElement().lastChildElement("p").attribute("resp_a"), QStringLiteral("1,1.00"));

    // Back to 5 characters: the full answers return from ansO.
    QVERIFY(session->setSigCharactersForAN(QString(), 1, 5));
    // Loaded from the file again, since the tree read after the first cut does not show later
    // saves.
    const QDomElement restored = RecordTree::load(session->filePath).documentElement().firstChildElement("p");
    QStringList answers;
    // Joins each vote's answer and its kept original with a slash, so both can be checked in one
    // comparison.
    for (QDomElement vote = restored.firstChildElement("v"); !vote.isNull(); vote = vote.nextSiblingElement("v"))
        answers << vote.attribute("ans") + QLatin1Char('/') + vote.attribute("ansO");
    // The spelling of each student is back, "ABd" included, although the shared row had become
    // "AB". The remote without an answer has neither attribute, which leaves the slash alone.
    QCOMPARE(answers, (QStringList{"abc/abc", "ABd/ABd", "/"}));
    QCOMPARE(restored.attribute("cans"), QStringLiteral("Abc"));
    // Two rows again, now keyed by the capitals of the full answers, each counted from the votes
    // and not from the joined row.
    QCOMPARE(session->getResponses(1).keys(), (QStringList{"ABC", "ABD"}));
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(1, "#A"), 1.5);
    // The same N again changes nothing.
    const QByteArray bytes = readAll(session->filePath);
    QVERIFY(session->setSigCharactersForAN(QString(), 1, 5));
    // Compared as trees, since here it is enough that nothing in the content moves when the same
    // number is given twice.
    QCOMPARE(canonicalText(readAll(session->filePath)), canonicalText(bytes));
}

void TestClsSessionEdits::shortAnswerCutLeavesAnAnonymousTallyAlone()
{
    // The three votes hold "%ap%" instead of an answer, while the rows say two Paris and one Rome.
    // The counts exist in the rows alone, so a cut that counted the votes again would lose them.
    const QByteArray record = "<ssn part=\"1\" minrep=\"0\">\n"
                              " <p idx=\"1\" qType=\"AN\" sig=\"16\" isap=\"Y\" cans=\"\" anspt=\"1\" anypt=\"0.5\">\n"
                              "  <respLs><respR respLS=\"paris\" respCP=\"2,0.50\" respS=\"Paris\"/>"
                              "<respR respLS=\"rome\" respCP=\"1,0.50\" respS=\"Rome\"/></respLs>\n"
                              "  <v id=\"#A\" ans=\"%ap%\"/><v id=\"#B\" ans=\"%ap%\"/><v id=\"#C\" ans=\"%ap%\"/>\n"
                              " </p>\n"
                              "</ssn>\n";
    const auto session = load(record);
    // Once with a number that would shorten both answers and once with the stored one; neither may
    // touch this question.
    for (unsigned n : {2u, 16u}) {
        QVERIFY(session->setSigCharactersForAN(QString(), 1, n));
        // Byte for byte the same, so sig stays at 16 too, although the edit reports success.
        QCOMPARE(readAll(session->filePath), record);
        const auto responses = session->getResponses(1);
        QCOMPARE(responses.size(), 2);
        // The rows keep the spelling they were stored with and their counts of 2 and 1, which add
        // up to the three votes.
        QCOMPARE(responses.value("Paris").value(clsSession::responses_VoteCount), 2.0);
        QCOMPARE(responses.value("Rome").value(clsSession::responses_VoteCount), 1.0);
    }
}

void TestClsSessionEdits::numericCutAndRestore()
{
    // Under this locale the decimal sign is a comma, so the record's points and the output of the
    // cut show whether numbers are handled apart from the user's settings.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const auto session = load("<ssn part=\"1\" minrep=\"0\"><p idx=\"1\" qType=\"NU\" sig=\"8\" cans=\"3.14159\" "
                              "anspt=\"1\" anypt=\"0.5\"><respLs><respR respLS=\"3.14159\" respCP=\"1,1.50\" "
                              "respS=\"3.14159\"/><respR respLS=\"3.14\" respCP=\"1,0.50\" respS=\"3.14\"/></respLs>"
                              "<v id=\"#A\" ans=\"3.14159\"/><v id=\"#B\" ans=\"3.14\"/><v id=\"#C\" ans=\"\"/>"
                              "</p></ssn>");
    // At three digits 3.14159 becomes 3.14 and meets the other student's answer.
    QVERIFY(session->setSigCharacters(1, 3));
    QCOMPARE(session->getResponses(1).keys(), (QStringList{"3.14"}));
    // One vote from each of the two answers that now read the same.
    QCOMPARE(session->getResponses(1).value("3.14").value(clsSession::responses_VoteCount), 2.0);
    // 3.14 was wrong with 0.50. The correct answer was cut to 3.14 too, so this student now earns
    // 1.50.
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(1, "#B"), 1.5);
    // The remote that did not answer gains nothing.
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(1, "#C"), -1.0);
    // The remote with the empty answer is not counted as a student, before or after the cut.
    QCOMPARE(session->numberOfStudents(), 2);
    // Six digits are more than the shortened text holds, so the long answer has to come back from
    // the kept original.
    QVERIFY(session->setSigCharacters(1, 6));
    QCOMPARE(session->getResponses(1).keys(), (QStringList{"3.14", "3.14159"}));
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(1, "#A"), 1.5);
    // The correct answer returns in full as well, so it matches the longer of the two rows again.
    QCOMPARE(session->getCorrectAnswer(1), (QStringList{"3.14159"}));
    // Out of range, or nothing to change.
    QVERIFY(!session->setSigCharacters(1, 9));
    QVERIFY(session->setSigCharacters(1, 6));
}

// Made to fit kEditable: question 1 is a choice, 2 numeric, 3 a short answer and 4 already
// deleted. Each edit asks for something the record does not yet hold. That matters, because an
// edit with nothing to change succeeds without writing and would break the tests that expect a
// refusal.
QList<Edit> TestClsSessionEdits::everyEdit() const
{
    return {
        [](clsSession &s) { return s.setSessionScoring(2, 1, "at least one question", 1, 0); },
        [](clsSession &s) { return s.setResponsePoints(1, "a", 5); },
        [](clsSession &s) { return s.setCorrectAnswer(1, {{"A", -1}}); },
        [](clsSession &s) { return s.setSessionName("x"); },
        [](clsSession &s) { return s.setSigCharacters(2, 1); },
        [](clsSession &s) { return s.setSigCharactersForAN(QString(), 3, 1); },
        [](clsSession &s) { return s.deleteQuestion(1); },
        [](clsSession &s) { return s.undeleteQuestion(4); },
        [](clsSession &s) { return s.removeClicker("#A"); },
        [](clsSession &s) { return s.removeStudentLoanInfo("ann"); },
    };
}

namespace {

// Keeps a target for each edit in everyEdit: a response worth 0.50 to raise, B as the answer to
// replace, an empty name, answers longer than one character or digit, one question to delete and
// one to restore, and a remote lent to "ann".
const QByteArray kEditable =
    "<ssn part=\"1\" minrep=\"0\" ssnn=\"\">\n"
    " <p idx=\"1\" qType=\"MC\" isDel=\"N\" cans=\"B\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,0.50\" resp_b=\"1,1.50\">"
    "<v id=\"#A\" lto=\"ann\" ans=\"A\"/></p>\n"
    " <p idx=\"2\" qType=\"NU\" sig=\"3\" cans=\"1.5\" anspt=\"1\"><respLs><respR respLS=\"1.25\" respCP=\"1,0.50\" "
    "respS=\"1.25\"/></respLs><v id=\"#A\" ans=\"1.25\"/></p>\n"
    " <p idx=\"3\" qType=\"AN\" sig=\"4\" cans=\"\" anspt=\"1\"><v id=\"#A\" ans=\"abc\"/></p>\n"
    " <p idx=\"4\" qType=\"MC\" isDel=\"Y\" resp_a=\"1,1.00\"><v id=\"#A\" ans=\"A\"/></p>\n"
    "</ssn>\n";

} // namespace

void TestClsSessionEdits::readOnlyRecordRefusesEveryEdit()
{
    const auto session = load(kEditable);
    // Taken away after loading, so the session itself is in order and the refusal is due to the
    // file. Under POSIX a rename over a file needs permission on the folder and not on the file,
    // so such a replacement is not stopped by this setting alone.
    QVERIFY(QFile::setPermissions(session->filePath, QFile::ReadOwner | QFile::ReadGroup));
    int n = 0;
    for (const Edit &edit : everyEdit()) {
        QVERIFY2(!edit(*session), qPrintable(QStringLiteral("edit %1").arg(n++)));
        // Looked at after each edit, not once at the end, so a failure points to the edit that
        // wrote.
        QCOMPARE(readAll(session->filePath), kEditable);
    }
    // One point for taking part and 0.50 each from questions 1 and 2 make 2.0, as before the
    // edits. Question 3 has no row to earn from and question 4 is deleted, so the refused changes
    // have left no trace in memory either.
    QCOMPARE(session->getParticipant_Score("#A"), 2.0);
}

void TestClsSessionEdits::fullDiskKeepsTheRecord()
{
    const auto session = load(kEditable);
    // Set after the record has been written and loaded, because the limit would hit that write as
    // well.
    FileSizeLimit limit(64);
    // Without a limit in force the edits would simply succeed, so the test is skipped instead of
    // reporting a failure.
    if (!limit.active())
        QSKIP("the file size limit cannot be set here");
    int n = 0;
    for (const Edit &edit : everyEdit()) {
        QVERIFY2(!edit(*session), qPrintable(QStringLiteral("edit %1").arg(n++)));
        QCOMPARE(readAll(session->filePath), kEditable);
    }
    // The record stands alone in the folder, so a save that broke off has also cleared away what
    // it had begun to write.
    QCOMPARE(QDir(m_dir->filePath("Chem/SessionData")).entryList(QDir::Files), QStringList{kName});
}

void TestClsSessionEdits::unreadableRecordIsNeverSaved()
{
    // Ends in the middle of an attribute, as a file does whose writing was interrupted.
    const QByteArray corrupt = "<ssn part=\"1\"><p idx=\"1\" qType=\"MC\" resp_a=\"1,1.00\"><v id=\"#A\" ans=";
    const auto session = load(corrupt);
    QVERIFY(!session->isLoaded());
    for (const Edit &edit : everyEdit())
        QVERIFY(!edit(*session));
    // What is left of the record stays on disk byte for byte. Saving from a session that could not
    // read it would replace the remains with less.
    QCOMPARE(readAll(session->filePath), corrupt);
}

void TestClsSessionEdits::deletedSessionStaysDeleted()
{
    const auto session = load(kEditable);
    // Deleting keeps the content and renames the file with an "x" in front, which takes it out of
    // the course's sessions.
    QVERIFY(session->deleteSession());
    QVERIFY(session->isDeleted());
    // A second deletion finds the wish already met and succeeds.
    QVERIFY(session->deleteSession());
    // An edit that saved now would create the record under its old name again and bring the
    // session back.
    for (const Edit &edit : everyEdit())
        QVERIFY(!edit(*session));
    const QDir folder(m_dir->filePath("Chem/SessionData"));
    // One file, the renamed one, and nothing under the old name.
    QCOMPARE(folder.entryList(QDir::Files), QStringList{"x" + kName});
    QCOMPARE(readAll(folder.filePath("x" + kName)), kEditable);
}

// A record put back beside its deleted copy could not be deleted again: the
// copy held the name. Every copy stays, each a record again without its "x".
void TestClsSessionEdits::sessionBackBesideItsDeletedCopyIsDeletedAgain()
{
    // The name already ends in a number in brackets, as a copy's may, so the number added for the
    // deleted copy has to come after it and not replace it.
    const QString name = QStringLiteral("L2601021000 (1).xml");
    const auto back = load(kEditable, name);
    // Takes the first name the deletion would choose, and the next write takes the second, so the
    // deletion has to go on to a third.
    QVERIFY(!write("<ssn part=\"1\" ssnn=\"First, deleted\"/>", "x" + name).isEmpty());
    QVERIFY(!write("<ssn part=\"2\" ssnn=\"=Second\"/>", QStringLiteral("xL2601021000 (1) (1).xml")).isEmpty());
    QVERIFY(back->deleteSession());
    QVERIFY(back->isDeleted());
    const QDir folder(m_dir->filePath("Chem/SessionData"));
    // The third name ends in (2). Hidden files are listed too, so a leftover from the renaming
    // would show.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"xL2601021000 (1) (1).xml", "xL2601021000 (1) (2).xml", "xL2601021000 (1).xml"}));
    // Each earlier copy still has its own content, which shows that the rename did not land on a
    // name in use.
    QCOMPARE(readAll(folder.filePath("x" + name)), QByteArray("<ssn part=\"1\" ssnn=\"First, deleted\"/>"));
    QCOMPARE(readAll(folder.filePath("xL2601021000 (1) (1).xml")), QByteArray("<ssn part=\"2\" ssnn=\"=Second\"/>"));
    QCOMPARE(readAll(folder.filePath("xL2601021000 (1) (2).xml")), kEditable);
    clsLectures lectures(m_dir->filePath("Chem"));
    // Names with an "x" in front do not count as sessions, so the course is empty although three
    // files lie in its folder.
    QCOMPARE(lectures.numOfSessionFiles(), 0);
}

// A colleague deleted the session while it was shown here: the edits said
// "Error writing to disk".
void TestClsSessionEdits::editOfASessionDeletedElsewhereSaysItIsGone()
{
    const auto session = load(kEditable);
    const QDir folder(m_dir->filePath("Chem/SessionData"));
    // Renamed by hand, as a deletion in another program does it, so the session object knows
    // nothing of it and still holds the old path.
    QVERIFY(QFile::rename(session->filePath, folder.filePath("x" + kName)));
    for (const Edit &edit : everyEdit()) {
        QVERIFY(!edit(*session));
        QCOMPARE(session->editError(),
                 QStringLiteral("The session record was not changed: it is no longer in the course folder."));
    }
    // No record under the old name has come back, which a save to the remembered path would have
    // caused.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"x" + kName});
    QCOMPARE(readAll(folder.filePath("x" + kName)), kEditable);
    // Deleting it here too asks for what is already so.
    QVERIFY(session->deleteSession());
    // The session takes the state over: it counts as deleted even though another program did the
    // renaming.
    QVERIFY(session->isDeleted());
    // The copy is not renamed a second time, so no name with two "x" appears.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"x" + kName});
}

// On a FUSE mount a record is missing for the moment another program
// replaces it: an edit then was refused without a word, and a name was not
// stored.
void TestClsSessionEdits::recordAwayForAMomentIsStillEdited()
{
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_clssessionedits_away)");
    // A failing check returns from the test at once, so the variable is removed by a guard and
    // cannot disturb the tests that follow.
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    // A name of its own for each: the first look at each name misses it.
    const auto awayName = [](int n) { return QStringLiteral("L26010110%1 (1).xml").arg(n, 2, 10, QLatin1Char('0')); };
    // The number goes into the file name with two digits, so edit 3 works on "L2601011003
    // (1).xml".
    int n = 0;
    for (const Edit &edit : everyEdit()) {
        const auto session = load(kEditable, awayName(n));
        QVERIFY(session->isLoaded());
        // Set after the load, so that the miss falls on the edit and not on the first reading.
        qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(session->filePath));
        QVERIFY2(edit(*session), qPrintable(QStringLiteral("edit %1: %2").arg(n).arg(session->editError())));
        // Success alone is not enough: the file must differ from the record written before, since
        // the failure looked for here is a change that was not stored.
        QVERIFY2(readAll(session->filePath) != kEditable, qPrintable(QStringLiteral("edit %1 not stored").arg(n)));
        ++n;
    }
    // The number is now one past the last edit, which gives this part an unused name as well.
    const QString unnamed = write(kEditable, awayName(n));
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(unnamed));
    // The static way of storing a name works on a path without a loaded session. It has to wait
    // out the same absence, and it tells its outcome as a value instead of true or false.
    QCOMPARE(clsSession::storeSessionName(unnamed, QStringLiteral("Week 1, \"lab\"")), clsSession::NameStore::Stored);
    // The name contains quotation marks, which have to be escaped inside an attribute to come back
    // unchanged.
    QCOMPARE(SessionRecord::read(unnamed).sessionName, QStringLiteral("Week 1, \"lab\""));
}

// A damaged record looked at in the moment another program replaced it was
// taken for a sound one: the teacher was told the disk failed.
void TestClsSessionEdits::damagedRecordAwayForAMomentIsStillDamaged()
{
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_clssessionedits_away)");
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    // The first half of a record leaves elements open, so it is not well-formed.
    const QString damaged = write(kEditable.left(kEditable.size() / 2), QStringLiteral("L2601011200.xml"));
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(damaged));
    // The first look finds no file. That must not be taken for an answer: the check has to look
    // again and then see the damage.
    QVERIFY(clsSession::isDamagedRecord(damaged));
}

namespace {

// A lock that is not released and a record that keeps changing end in the same message, so two
// tests share it.
const QString kKeepsChanging =
    QStringLiteral("The session record was not changed: another program keeps changing it. Try again in a moment.");

// A clock that moves a second at every look, so a wait's bound comes after
// a few looks, whatever the machine's speed.
struct SteppingClock
{
    // Starts well away from zero and moves in steps of its own, so the real time has no influence
    // on it.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    // Called before the time moves on, which lets a test do something in the middle of a running
    // edit.
    std::function<void()> onLook;
    SteppingClock()
    {
        // The function holds a pointer to this object, so the clock must stay where it is for as
        // long as it is installed.
        FileSystem::setWaitClock([this] {
            if (onLook)
                onLook();
            now += std::chrono::seconds(1);
            return now;
        });
    }
    // Takes the function out again. Left in place, it would be called by later waits with a
    // pointer to an object that no longer exists.
    ~SteppingClock() { FileSystem::setWaitClock({}); }
};

} // namespace

// Two edits that rewrite the record and the deletion that renames it, so both ways of changing the
// folder are held to the same bound.
void TestClsSessionEdits::folderLockedByAnotherProgramEndsTheWait_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("points") << Edit([](clsSession &s) { return s.setResponsePoints(1, "a", 5); });
    QTest::newRow("question deleted") << Edit([](clsSession &s) { return s.deleteQuestion(1); });
    QTest::newRow("session deleted") << Edit([](clsSession &s) { return s.deleteSession(); });
}

// Another program that took the course folder's lock and never let it go (a
// share that stopped answering it) held the review until it did.
void TestClsSessionEdits::folderLockedByAnotherProgramEndsTheWait()
{
    QFETCH(Edit, edit);
    const auto session = load(kEditable);
    const QDir folder(m_dir->filePath("Chem/SessionData"));
    // Held in an optional so that the guard below can let go of it before the end of the scope;
    // the lock is built in place and needs no move.
    std::optional<FileSystem::FolderLock> other(std::in_place, folder.path());
    QVERIFY(other->held());
    // Installed before the thread starts and destroyed after it has been joined, so the edit sees
    // the stepping clock from its first look to its last.
    SteppingClock clock;
    // On a thread of its own, so that a wait without end fails the test
    // rather than hanging it.
    std::atomic_bool finished{false};
    // Starts as true, the value that fails the test, so an edit that never got as far as storing
    // its result cannot pass for a refusal.
    bool done = true;
    // Uses the test's local variables by reference, so the thread has to end before they go out of
    // scope.
    std::thread editor([&] {
        done = edit(*session);
        // Stored after the result. The main thread reads the plain bool only once it has seen this
        // atomic flag, which orders the two accesses.
        finished = true;
    });
    // Runs on a failed check as well. The lock goes first, because an edit still waiting for it
    // would never end and the join would hang. As the last object declared, the guard is destroyed
    // first, so the thread is gone before the clock and the session.
    const auto release = qScopeGuard([&] {
        other.reset();
        editor.join();
    });
    // The 20 seconds are real time and serve as a limit for a hanging wait; the edit's own bound
    // runs on the stepping clock.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
    QVERIFY(!done);
    QCOMPARE(session->editError(), kKeepsChanging);
    // A refused deletion must not mark the session as deleted in memory while its record is still
    // in the folder.
    QVERIFY(!session->isDeleted());
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{kName});
    QCOMPARE(readAll(session->filePath), kEditable);
}

// A record another program saves more often than an edit takes (a 2 MB
// record saved every 100 ms on a share) held the review for as long as 50
// attempts took, minutes.
void TestClsSessionEdits::recordSavedElsewhereAtEveryAttemptEndsTheEdit()
{
    const auto session = load(kEditable);
    const QDir folder(m_dir->filePath("Chem/SessionData"));
    SteppingClock clock;
    // The other program's saves land whenever this one looks at the time,
    // between its reading of the record and its rename too.
    int saves = 0;
    QByteArray last;
    clock.onLook = [&] {
        // The counter makes each save differ from the one before, so the edit can recognise the
        // change by the content as well.
        last = kEditable + "<!-- saved elsewhere " + QByteArray::number(++saves) + " -->\n";
        // Runs inside the edit, on the same thread, whenever the wait asks for the time. A failing
        // check here leaves this function and not the whole test.
        QVERIFY(SaveFile::write(session->filePath, last));
    };
    QVERIFY(!session->setResponsePoints(1, "a", 5));
    QCOMPARE(session->editError(), kKeepsChanging);
    // The other program's latest save stands. Neither the edit's own version nor an older save has
    // been put over it.
    QCOMPARE(readAll(session->filePath), last);
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{kName});
    // Ended by the time gone, long before the attempts ran out.
    QVERIFY2(saves < 20, qPrintable(QString::number(saves)));
    // The other program stops saving. The same session and the same edit then succeed, so the
    // refusal left nothing behind that blocks a later try.
    clock.onLook = nullptr;
    QVERIFY(session->setResponsePoints(1, "a", 5));
    QVERIFY(session->editError().isEmpty());
}

void TestClsSessionEdits::courseWideRemovals()
{
    // Two equal records and one that breaks off after its first characters, so the course holds a
    // damaged session beside the readable ones.
    QVERIFY(!write(kEditable, QStringLiteral("L2601011000.xml")).isEmpty());
    QVERIFY(!write(kEditable, QStringLiteral("L2601021000.xml")).isEmpty());
    QVERIFY(!write("<ssn", QStringLiteral("L2601031000.xml")).isEmpty());
    clsLectures lectures(m_dir->filePath("Chem"));
    // Loading succeeds despite the damaged record, and the removals that follow have to succeed
    // for the readable ones.
    QVERIFY(lectures.loadSessions());
    // Stored as "ann" and asked for as "Ann": the name is matched without regard to case in the
    // whole course.
    QVERIFY(lectures.removeStudentLoan("Ann"));
    QVERIFY(lectures.getLoanClicker().isEmpty());
    // Each session is asked as well, since the course's own list could be emptied without the
    // records being touched.
    for (clsSession *session : lectures.sessionList)
        QVERIFY(session->getAllLoans().isEmpty());
    // The remote is stored as "#A" and removed as "A". With its votes gone from both readable
    // records its course total is 0.
    QVERIFY(lectures.removeClickerID("A"));
    QCOMPARE(lectures.getParticipant_CourseTotal("A"), 0.0);
    // An index beyond the list succeeds and removes nothing, so the list keeps all three sessions.
    QVERIFY(lectures.deleteSession(5));
    QCOMPARE(lectures.sessionList.size(), 3);
    // Counted from 0, this is the second record, which the renamed file confirms.
    QVERIFY(lectures.deleteSession(1));
    QCOMPARE(lectures.sessionList.size(), 2);
    QVERIFY(QFile::exists(m_dir->filePath("Chem/SessionData/xL2601021000.xml")));
    clsLectures again(m_dir->filePath("Chem"));
    // A new look at the folder counts two files. The damaged one is among them, since the count
    // needs no readable content.
    QCOMPARE(again.numOfSessionFiles(), 2);
}

// Runs the tests with a QCoreApplication, so no display is needed. The class with its Q_OBJECT
// macro is defined in a source file and not in a header, which is why the generated moc code is
// included after it.
QTEST_GUILESS_MAIN(TestClsSessionEdits)
#include "tst_clssessionedits.moc"
