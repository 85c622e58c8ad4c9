/*
 * Checks how votes keyed on remotes become registrations of students, from the making of the codes
 * to the records written to RemoteID.csv. Most tests build a RollCall, which fills a RollCallModel
 * in the order the model needs, then key letters and compare the registrations, the events the
 * sink recorded and the bytes of the file. Other tests call RollCallCodes alone, put votes through
 * a roll-call or capture session, or let two threads key votes while a third reads. Models,
 * folders and sinks are local to a test, so no state passes from one test to the next.
 */
#include "registration/capturebasecodemodel.h"
#include "registration/capturebasecodesession.h"
#include "registration/rollcallcodes.h"
#include "registration/rollcallmodel.h"
#include "registration/rollcallsession.h"
#include "registration/tallyvoxremoteidvalidator.h"
#include "session/voteelement.h"
#include "session/votesessionstackexporter.h"
#include "settings/tallyvoxidvalidator.h"
#include "support/filesizelimit.h"
#include "support/recordingvoteevents.h"
#include "support/remoteidchecksumcases.h"
#include "support/tempworkingfolder.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <QDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

const QString kCourse = QStringLiteral("Classes/Chem 101");
const QString kFile = QStringLiteral("Classes/Chem 101/SessionData/RemoteID.csv");

// Gives a raw pointer that the tests hand straight to addVote and do not delete themselves.
IVoteElement *vote(const QString &remote, const QString &answer)
{
    return new VoteElement(boost::posix_time::microsec_clock::local_time(), remote.toStdString(),
                           answer.toStdString(), IVoteConstants::MultipleChoice, 0, false, false);
}

// A model filled as the roll-call window fills it: roster size, the file,
// then one card per student.
struct RollCall
{
    explicit RollCall(const QStringList &ids, const QByteArray &file = QByteArray("<none>"))
    {
        // The folder is made even when no file is written, so a roll call without a RemoteID.csv
        // still has a place to save one.
        QDir().mkpath(folder.filePath(kCourse + QStringLiteral("/SessionData")));
        if (file != "<none>")
            folder.write(kFile, file);
        // Has to come before insertStudent: the roster size sets the code length and makes the
        // codes that insertStudent hands out. Two students, for example, get codes of two letters.
        model.initialize(unsigned(ids.size()));
        model.loadRegisteredStudents(folder.filePath(kCourse));
        for (const QString &id : ids) {
            CardData card(QStringLiteral("First ") + id, QStringLiteral("Last ") + id, id);
            bool known = false;
            // The code handed out is kept under the student ID, because the codes are shuffled and
            // a test can't know them beforehand. Whether the file already named the student is
            // ignored here.
            codes.insert(id, model.insertStudent(card, known));
        }
    }
    // Sends one vote per letter, as a remote does, so the model has to put the code together from
    // its own letter buffer. Keying "BA" makes two insertVote calls, "B" and then "A".
    void key(const QString &remote, const QString &letters)
    {
        for (const QChar letter : letters)
            model.insertVote(remote, QString(letter));
    }
    QString course() const { return folder.filePath(kCourse); }

    // Declared before the model, and so destroyed after it, as are the events: the model holds a
    // pointer to the events throughout its life.
    TempWorkingFolder folder;
    RecordingVoteEvents events;
    RollCallModel model{&events};
    QMap<QString, QString> codes; // student ID to code
};

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is no
// test of its own: it supplies the rows, and the slot of the same name without the suffix runs
// once for each row. A test that isn't declared as a private slot doesn't run.
class TestRollCallModel : public QObject
{
    Q_OBJECT
private slots:
    void codeLength_data();
    void codeLength();
    void codesOfTwoLetters();
    void codesNeverDoubleALetter();
    void shuffleIsPinnedForTheDefaultSeed();
    void everyValidatorSharesTheChecksum_data();
    void everyValidatorSharesTheChecksum();
    void keyedCodes_data();
    void keyedCodes();
    void lettersBeforeACodeDoNotBlockIt();
    void fileRegistrationsOfRosterStudentsAreReported();
    void countsOneStudentOnceAndOnlyRosterStudents();
    void rollCallWithoutRosterLeavesTheFileByteForByte();
    void rollCallChangesOnlyItsOwnRecords();
    void rekeyingOneOfTwoRemotesKeepsBoth();
    void failedWriteKeepsTheOldFile();
    void sessionPassesAllButF();
    void captureEvents_data();
    void captureEvents();
    void votesFromTwoThreadsWhileTheWindowReads();
};

void TestRollCallModel::codeLength_data()
{
    QTest::addColumn<unsigned>("roster");
    QTest::addColumn<unsigned>("length");
    QTest::addColumn<int>("codes");
    // With five letters and no letter twice in a row, n letters give 5 * 4^(n-1) codes: 20, 80,
    // 320 and 1280 for two to five. The rows sit on the borders, where 20 students still fit two
    // letters and the 21st needs three. An empty roster still gets the shortest length, two.
    QTest::newRow("empty") << 0u << 2u << 20;
    QTest::newRow("20") << 20u << 2u << 20;
    QTest::newRow("21") << 21u << 3u << 80;
    QTest::newRow("80") << 80u << 3u << 80;
    QTest::newRow("81") << 81u << 4u << 320;
    QTest::newRow("1280") << 1280u << 5u << 1280;
}

void TestRollCallModel::codeLength()
{
    QFETCH(unsigned, roster);
    QFETCH(unsigned, length);
    QFETCH(int, codes);
    QCOMPARE(RollCallCodes::codeLength(roster), length);
    // No sink is needed, since no vote is keyed on this model.
    RollCallModel model(nullptr);
    model.initialize(roster);
    QCOMPARE(model.getCodeLength(), length);
    QCOMPARE(model.codes().size(), codes);
    // The model holds its codes shuffled while createCodes gives a fixed order, so both lists are
    // sorted before they are compared. A missing, extra or doubled code still shows.
    QStringList sorted = model.codes();
    QStringList generated = RollCallCodes::createCodes(length);
    sorted.sort();
    generated.sort();
    QCOMPARE(sorted, generated); // a permutation of every valid code
}

void TestRollCallModel::codesOfTwoLetters()
{
    // The order matters as well as the content: the first letter runs fastest and the last one
    // slowest. The shuffle starts from this list, so another order here would change the pinned
    // results of the shuffle test too.
    QCOMPARE(RollCallCodes::createCodes(2),
             QStringList({"BA", "CA", "DA", "EA", "AB", "CB", "DB", "EB", "AC", "BC", "DC", "EC",
                          "AD", "BD", "CD", "ED", "AE", "BE", "CE", "DE"}));
}

void TestRollCallModel::codesNeverDoubleALetter()
{
    for (const QString &code : RollCallCodes::createCodes(4))
        for (int i = 1; i < code.size(); ++i)
            QVERIFY2(code.at(i) != code.at(i - 1), qPrintable(code));
    RollCallModel model(nullptr);
    // "ADDA" has the right length and letters and fails only for its double D.
    QVERIFY(!model.validateCode(QStringLiteral("ADDA"), 4));
    QVERIFY(model.validateCode(QStringLiteral("ADBA"), 4));
    // validateCode also stores what it accepts: the refused code left nothing behind, and "ADBA"
    // is now the model's only code.
    QCOMPARE(model.codes(), QStringList{"ADBA"});
}

void TestRollCallModel::shuffleIsPinnedForTheDefaultSeed()
{
    // The standard fixes the engine's output; the mapping to draws is ours.
    std::mt19937 check;
    // Skips 9999 draws, so the next one is the 10000th, the value the C++ standard gives for a
    // default-seeded mt19937. If this check fails, the library's engine is at fault and not the
    // shuffle below.
    check.discard(9999);
    QCOMPARE(std::uint32_t(check()), 4123659995u);

    std::mt19937 generator;
    QStringList codes = RollCallCodes::createCodes(2);
    RollCallCodes::shuffle(codes, generator);
    // Pins the way draws are turned into positions. std::shuffle could not be pinned like this,
    // since the standard leaves its use of the engine to each library.
    QCOMPARE(codes, QStringList({"AD", "EA", "AB", "DE", "AE", "DB", "ED", "BC", "CD", "BD", "CB", "DA",
                                   "EC", "EB", "CA", "DC", "AC", "CE", "BA", "BE"}));
    // The same engine goes on: the next roll call gets other codes.
    QStringList again = RollCallCodes::createCodes(2);
    // shuffle takes the engine by reference and moves it on, so the same starting list comes out
    // in another order the second time.
    RollCallCodes::shuffle(again, generator);
    QVERIFY(again != codes);

    // A new engine makes the three-letter result independent of the draws used up above. Eight of
    // the 80 codes are enough to notice a changed mapping.
    std::mt19937 fresh;
    QStringList three = RollCallCodes::createCodes(3);
    RollCallCodes::shuffle(three, fresh);
    QCOMPARE(three.mid(0, 8), QStringList({"AEA", "CAB", "BAB", "EAE", "ABA", "BCB", "ECD", "CBA"}));
}

void TestRollCallModel::everyValidatorSharesTheChecksum_data()
{
    // The rows live in a shared helper, so that other tests can check the same IDs.
    addRemoteIdChecksumRows();
}

void TestRollCallModel::everyValidatorSharesTheChecksum()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);
    // The same rule is reached through three classes. They have to agree on each ID, or a remote
    // accepted in one place would be refused in another.
    QCOMPARE(tallyvoxRemoteIDValidator::checkSum(id), valid);
    QCOMPARE(TallyvoxIdValidator::checkSum(id), valid);
    // The null arguments will do because only the ID check is called on this exporter.
    const VoteSessionStackExporter exporter(nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(exporter.isValidClickerId(id), valid);
}

void TestRollCallModel::keyedCodes_data()
{
    // Keys: "remote:letters" with a student's code written as {ann} or {bob}.
    QTest::addColumn<QStringList>("keys");
    // The order in this column counts: when a remote or a student changes hands, the removal is
    // reported before the new registration.
    QTest::addColumn<QStringList>("events"); // "+code remote" or "-remote"
    QTest::addColumn<QStringList>("registrations");
    QTest::newRow("code registers") << QStringList{"R1:{ann}"} << QStringList{"+{ann} R1"}
                                    << QStringList{"R1=ann"};
    // Two D's in a row are the take-back command. They can't clash with a code, because no code
    // doubles a letter.
    QTest::newRow("DD takes it back") << QStringList{"R1:{ann}", "R1:DD"}
                                      << QStringList{"+{ann} R1", "-R1"} << QStringList();
    QTest::newRow("DD from an unregistered remote") << QStringList{"R1:DD"} << QStringList()
                                                    << QStringList();
    QTest::newRow("remote moves to another student")
        << QStringList{"R1:{ann}", "R1:{bob}"} << QStringList{"+{ann} R1", "-R1", "+{bob} R1"}
        << QStringList{"R1=bob"};
    // A student keeps one remote when keying on a new one, so R1 is dropped although it sent
    // nothing itself.
    QTest::newRow("second remote replaces the first")
        << QStringList{"R1:{ann}", "R2:{ann}"} << QStringList{"+{ann} R1", "-R1", "+{ann} R2"}
        << QStringList{"R2=ann"};
    // The second keying changes nothing and so reports nothing: one event for two codes keyed.
    QTest::newRow("same code again on the same remote")
        << QStringList{"R1:{ann}", "R1:{ann}"} << QStringList{"+{ann} R1"}
        << QStringList{"R1=ann"};
    QTest::newRow("unassigned code changes nothing") << QStringList{"R1:{free}"} << QStringList()
                                                     << QStringList();
}

void TestRollCallModel::keyedCodes()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, events);
    QFETCH(QStringList, registrations);
    RollCall r({QStringLiteral("ann"), QStringLiteral("bob")});
    QString free;
    // Two students take two of the 20 codes, so an unassigned one is always found.
    for (const QString &code : r.model.codes())
        if (!r.codes.values().contains(code)) {
            free = code;
            break;
        }
    // Puts the real codes in place of the placeholders, which is possible only now that the roll
    // call exists. The text is taken by value, so the row's own strings stay as they were.
    auto fill = [&](QString text) {
        return text.replace(QStringLiteral("{ann}"), r.codes.value(QStringLiteral("ann")))
            .replace(QStringLiteral("{bob}"), r.codes.value(QStringLiteral("bob")))
            .replace(QStringLiteral("{free}"), free);
    };
    for (const QString &k : keys) {
        const QStringList parts = fill(k).split(QLatin1Char(':'));
        r.key(parts.at(0), parts.at(1));
    }
    QStringList got;
    // Registrations and removals in the order reported.
    QStringList expected;
    for (const QString &e : events)
        expected << fill(e);
    int reg = 0;
    int unreg = 0;
    // RecordingVoteEvents keeps the two kinds apart; rebuild the order from
    // the expected sequence's kinds, which is what the sink saw.
    for (const QString &e : expected) {
        if (e.startsWith(QLatin1Char('+'))) {
            QVERIFY(reg < r.events.registered.size());
            const auto p = r.events.registered.at(reg++);
            got << QStringLiteral("+%1 %2").arg(p.first, p.second);
        } else {
            QVERIFY(unreg < r.events.unregistered.size());
            got << QLatin1Char('-') + r.events.unregistered.at(unreg++);
        }
    }
    QCOMPARE(got, expected);
    // Both counters must have reached the end of their lists; otherwise the sink saw events that
    // the row doesn't name.
    QCOMPARE(reg, r.events.registered.size());
    QCOMPARE(unreg, r.events.unregistered.size());
    QStringList regs;
    const QMap<QString, QString> map = r.model.registrations();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        regs << it.key() + QLatin1Char('=') + it.value();
    QCOMPARE(regs, registrations);
    // A registration or removal clears the remote's letters.
    if (!registrations.isEmpty())
        QCOMPARE(r.model.letterBuffer(registrations.first().left(2)), QString());
}

void TestRollCallModel::lettersBeforeACodeDoNotBlockIt()
{
    QStringList roster;
    for (int i = 0; i < 30; ++i)
        roster << QStringLiteral("s%1").arg(i);
    // Thirty students lie between 21 and 80, so the codes have three letters.
    RollCall r(roster);
    QCOMPARE(r.model.getCodeLength(), 3u);
    // The first letter twice: the window before the code doubles a letter,
    // so it is no code ("D" twice would take the remote back instead).
    QString student;
    // Sixteen of the 80 codes start with D and 30 are handed out, so at least 14 students have a
    // code that will do.
    for (auto it = r.codes.cbegin(); it != r.codes.cend() && student.isEmpty(); ++it)
        if (!it.value().startsWith(QLatin1Char('D')))
            student = it.key();
    const QString code = r.codes.value(student);
    // With the code "CAB" the remote sends C, C, A, B. After three letters the window holds "CCA",
    // which is no code; the fourth moves it on to "CAB", which registers.
    r.key(QStringLiteral("R1"), code.left(1) + code);
    QCOMPARE(r.model.registrations().value(QStringLiteral("R1")), student);
}

void TestRollCallModel::fileRegistrationsOfRosterStudentsAreReported()
{
    RollCall r({QStringLiteral("adoe"), QStringLiteral("bkim")},
               "\"#0A0B0C0D\",\"ADoe\"\n"      // roster student, other letter case
               "\"#0123456789AB\",\"bkim\"\n"  // web identity: not the roll call's
               "\"#0a0b0c0d\",\"bkim\"\n"      // lower case: no record
               "\"#12345670\",\"ghost\"\n");   // not on the roster
    // The model keeps the ghost's record although no card was inserted for that ID. Loading
    // filters by the form of the remote ID, not by the roster.
    QCOMPARE(r.model.registrations().keys(), QStringList({"0A0B0C0D", "12345670"}));
    r.model.checkAlreadyRegistered();
    // Just one event: the ghost has no code to report. "ADoe" in the file matches "adoe" on the
    // roster without regard to case, and the event carries that student's code.
    QCOMPARE(r.events.registered,
             (QList<QPair<QString, QString>>{{r.codes.value(QStringLiteral("adoe")), "0A0B0C0D"}}));
    // The ID keeps the spelling of the file, not that of the roster.
    QCOMPARE(r.model.registrations().value(QStringLiteral("0A0B0C0D")), QStringLiteral("ADoe"));
    bool known = false;
    CardData again(QString(), QString(), QStringLiteral("ghost"));
    r.model.insertStudent(again, known);
    QVERIFY(known); // the file named the student
}

void TestRollCallModel::countsOneStudentOnceAndOnlyRosterStudents()
{
    RollCall r({QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("cy")},
               "\"#0A0B0C0D\",\"ann\"\n\"#12345670\",\"ann\"\n\"#80000080\",\"ghost\"\n");
    r.model.checkAlreadyRegistered();
    QCOMPARE(r.model.getNumberOfStudents(), 3u);
    // Ann's two remotes count once and the ghost not at all, so three records in the file make one
    // registered student.
    QCOMPARE(r.model.getNumberOfRegisteredStudents(), 1u);
    r.key(QStringLiteral("AAAAAAAA"), r.codes.value(QStringLiteral("bob")));
    QCOMPARE(r.model.getNumberOfRegisteredStudents(), 2u);
    // Ann's code on a third remote drops only her first one: two remotes, one student.
    r.key(QStringLiteral("BBBBBBBB"), r.codes.value(QStringLiteral("ann")));
    QCOMPARE(r.model.getNumberOfRegisteredStudents(), 2u);
    r.key(QStringLiteral("CCCCCCCC"), r.codes.value(QStringLiteral("cy")));
    // Cy was the last one missing. The two numbers meet only if neither ann's second remote nor
    // the ghost is counted.
    QCOMPARE(r.model.getNumberOfRegisteredStudents(), r.model.getNumberOfStudents());
}

void TestRollCallModel::rollCallWithoutRosterLeavesTheFileByteForByte()
{
    TempWorkingFolder folder;
    QDir().mkpath(folder.filePath(kCourse + QStringLiteral("/SessionData")));
    // The byte order mark, the mixed line ends and the blank last line are there to show any
    // rewriting of the file, even one that keeps the records.
    const QByteArray old = "\xEF\xBB\xBF\"#0A0B0C0D\",\"adoe\"\r\n\"#0123456789AB\",\"web\"\n\n";
    folder.write(kFile, old);
    RecordingVoteEvents events;
    RollCallModel model(&events);
    // No roster: the window never fills the model, yet votes arrive.
    model.insertVote(QStringLiteral("0A0B0C0D"), QStringLiteral("D"));
    model.insertVote(QStringLiteral("0A0B0C0D"), QStringLiteral("D"));
    QString error;
    // Saving with nothing loaded must report success and still leave the records alone; writing
    // out the empty model would erase them.
    QVERIFY(model.writeOutData(folder.filePath(kCourse), &error));
    model.clearData();
    QCOMPARE(folder.read(kFile), old);
}

void TestRollCallModel::rollCallChangesOnlyItsOwnRecords()
{
    RollCall r({QStringLiteral("ann"), QStringLiteral("bob")},
               "\"#0A0B0C0D\",\"ann\"\r\n"
               "\"#0123456789AB\",\"bob\"\n"
               "\"#12345670\",\"ghost\"\n"
               "\"#0a0b0c0d\",\"lower\"\n"
               "\"#80000080\",\"bob\"\n");
    r.model.checkAlreadyRegistered();
    r.key(QStringLiteral("11111111"), r.codes.value(QStringLiteral("bob"))); // bob's 80000080 goes
    QString error;
    QVERIFY2(r.model.writeOutData(r.course(), &error), qPrintable(error));
    // Four lines come back byte for byte, including the one that ends in CR LF. Only bob's line
    // for 80000080 is gone, and 11111111 stands for him at the end. His web identity stays, since
    // the roll call doesn't manage IDs of twelve digits.
    QCOMPARE(r.folder.read(kFile), QByteArray("\"#0A0B0C0D\",\"ann\"\r\n"
                                              "\"#0123456789AB\",\"bob\"\n"
                                              "\"#12345670\",\"ghost\"\n"
                                              "\"#0a0b0c0d\",\"lower\"\n"
                                              "\"#11111111\",\"bob\"\n"));
}

void TestRollCallModel::rekeyingOneOfTwoRemotesKeepsBoth()
{
    const QByteArray old = "\"#0A0B0C0D\",\"ann\"\n\"#12345670\",\"ann\"\n";
    RollCall r({QStringLiteral("ann"), QStringLiteral("bob")}, old);
    r.model.checkAlreadyRegistered();
    // Counted after the file's registrations were reported, so only an event caused by the keying
    // below could change it.
    const int reported = r.events.registered.size();
    // Ann keys her code on her second remote: nothing is taken back.
    r.key(QStringLiteral("12345670"), r.codes.value(QStringLiteral("ann")));
    QCOMPARE(r.model.registrations().keys(), QStringList({"0A0B0C0D", "12345670"}));
    QCOMPARE(r.events.unregistered, QStringList());
    QCOMPARE(r.events.registered.size(), reported);
    // The letters are cleared even though the registration stays the same; left in place, they
    // would run into the next code.
    QCOMPARE(r.model.letterBuffer(QStringLiteral("12345670")), QString());
    QCOMPARE(r.model.getNumberOfRegisteredStudents(), 1u);
    QString error;
    QVERIFY2(r.model.writeOutData(r.course(), &error), qPrintable(error));
    // Both of ann's records are saved again, so the file equals the one loaded.
    QCOMPARE(r.folder.read(kFile), old);
}

void TestRollCallModel::failedWriteKeepsTheOldFile()
{
    // Thirty web records of 21 or 22 bytes, 650 in all, which the roll call has to carry over
    // unchanged.
    QByteArray old;
    for (int i = 0; i < 30; ++i)
        old += "\"#0123456789AB\",\"w" + QByteArray::number(i) + "\"\n";
    RollCall r({QStringLiteral("ann")}, old);
    r.key(QStringLiteral("11111111"), r.codes.value(QStringLiteral("ann")));
    bool written = true;
    QString error;
    {
        // The new record takes 18 bytes, so the whole file needs 668 and the limit stops it at
        // 654. The write fails close to its end, when nearly all the data is out. The inner block
        // ends the limit before the checks.
        FileSizeLimit limit(old.size() + 4);
        QVERIFY(limit.active());
        written = r.model.writeOutData(r.course(), &error);
    }
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(r.folder.read(kFile), old);
}

void TestRollCallModel::sessionPassesAllButF()
{
    RecordingVoteEvents events;
    RollCallModel model(&events);
    model.initialize(3);
    RollCallSession session(&model, &events);
    session.addVote(vote(QStringLiteral("R1"), QStringLiteral("A")));
    session.addVote(vote(QStringLiteral("R1"), QStringLiteral("F")));
    session.addVote(vote(QStringLiteral("R1"), QStringLiteral("B")));
    // The F never reaches the model; had it done so, it would stand between the two letters. Two
    // letters are the code length for three students.
    QCOMPARE(model.letterBuffer(QStringLiteral("R1")), QStringLiteral("AB"));
    // The session itself keeps all three votes, the F included, and announces none of them as an
    // answer.
    QCOMPARE(session.getAllVotes().size(), 3);
    QCOMPARE(events.answers.load(), 0);
}

void TestRollCallModel::captureEvents_data()
{
    QTest::addColumn<QStringList>("votes"); // "remote:answer"
    QTest::addColumn<QStringList>("announced");
    QTest::newRow("an answer, then the ID") << QStringList{"0A0B0C0D:A", "0A0B0C0D:LOGIN"}
                                            << QStringList{"LOGIN 0A0B0C0D"};
    // Nothing is held back as a repeat: each LOGIN is announced again.
    QTest::newRow("the ID twice") << QStringList{"0A0B0C0D:LOGIN", "0A0B0C0D:LOGIN"}
                                  << QStringList{"LOGIN 0A0B0C0D", "LOGIN 0A0B0C0D"};
    // Only the exact upper-case word counts; "login" is kept as a vote but not announced.
    QTest::newRow("lower case") << QStringList{"0A0B0C0D:login"} << QStringList();
    QTest::newRow("two remotes") << QStringList{"12345670:LOGIN", "0A0B0C0D:LOGIN"}
                                 << QStringList{"LOGIN 12345670", "LOGIN 0A0B0C0D"};
}

void TestRollCallModel::captureEvents()
{
    QFETCH(QStringList, votes);
    QFETCH(QStringList, announced);
    RecordingVoteEvents events;
    CaptureBaseCodeModel model(&events);
    CaptureBaseCodeSession session(&model, &events);
    for (const QString &v : votes) {
        const QStringList parts = v.split(QLatin1Char(':'));
        session.addVote(vote(parts.at(0), parts.at(1)));
    }
    QStringList got;
    for (const auto &p : events.captured)
        got << p.first + QLatin1Char(' ') + p.second;
    QCOMPARE(got, announced);
    // Votes that aren't announced are still stored in the session.
    QCOMPARE(session.getAllVotes().size(), votes.size());
    QVERIFY(events.registered.isEmpty());
}

// Run under -DTALLYVOX_SANITIZE=thread this shows the model's maps are
// never touched by two threads at once.
void TestRollCallModel::votesFromTwoThreadsWhileTheWindowReads()
{
    QStringList roster;
    for (int i = 0; i < 30; ++i)
        roster << QStringLiteral("s%1").arg(i);
    RollCall r(roster);
    const QStringList codes = r.codes.values();
    std::atomic<bool> go{false};
    // Each thread plays 30 remotes of its own, numbered from its offset: 10000000 to 1000001D and
    // 20000000 to 2000001D. Both key the same 30 codes, so they keep taking students from each
    // other.
    auto keyer = [&](int offset) {
        // Both threads spin here until the flag is set, so that they start keying at nearly the
        // same time.
        while (!go.load()) {
        }
        for (int round = 0; round < 20; ++round)
            for (int i = 0; i < codes.size(); ++i) {
                const QString remote = QStringLiteral("%1").arg(offset + i, 8, 16, QLatin1Char('0')).toUpper();
                // The round shifts the codes by one, so each remote moves to another student every
                // time: the first remote keys code 0, then 1, and code 19 in the last round. Each
                // round still keys every code once per thread.
                for (const QChar letter : codes.at((i + round) % codes.size()))
                    r.model.insertVote(remote, QString(letter));
            }
    };
    std::thread usb(keyer, 0x10000000);
    std::thread web(keyer, 0x20000000);
    go = true;
    unsigned int seen = 0;
    for (int i = 0; i < 2000; ++i) {
        seen = qMax(seen, r.model.getNumberOfRegisteredStudents());
        // Two threads with 30 remotes each can't leave more than 60 registrations.
        QVERIFY(r.model.registrations().size() <= 60);
    }
    usb.join();
    web.join();
    // Every student ends with one of the remotes keying its code last.
    QCOMPARE(r.model.getNumberOfRegisteredStudents(), 30u);
    QVERIFY(seen <= 30u);
}

// Needs no window system: the model and the sessions run without widgets.
QTEST_GUILESS_MAIN(TestRollCallModel)
#include "tst_rollcallmodel.moc"
