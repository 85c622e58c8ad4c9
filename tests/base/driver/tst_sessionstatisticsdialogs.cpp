// The two statistics dialogs, shown offscreen.

#include "base/stats/ui/activesessionstatistics.h"
#include "base/stats/ui/sessionstatistics.h"
#include "settings/tallyvoxsettings.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace {

// These are the object names of the text boxes, in the order in which the expected lists below
// give their values. They must match the names in the dialogs letter for letter, since fields()
// looks the boxes up by them.
const char *const kFields[] = { "sessionName", "totalLossesOfVotes", "seqNumOfLosVotes", "totalCountedVotes",
                                "totalCountedVotesAfterPollingStopped", "totalRxVotes", "sessionRxHostoryFile" };

// One blank per entry of kFields. Comparing lists also compares their lengths, so a field added
// there needs a blank here.
const QStringList kEmpty = { "", "", "", "", "", "", "" };

QStringList fields(QWidget *dialog)
{
    QStringList texts;
    for (const char *name : kFields) {
        // A box that is not found yields a marker instead of being skipped, so the list keeps its
        // length and a failed comparison points at the right index.
        auto *edit = dialog->findChild<QTextEdit *>(name);
        texts << (edit ? edit->toPlainText() : QStringLiteral("<missing>"));
    }
    return texts;
}

} // namespace

class TestSessionStatisticsDialogs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_course;

    // A failed check in here returns from this helper only; the calling test carries on but is
    // still recorded as failed.
    void writeSession(const QString &name, const QByteArray &content)
    {
        // mkpath also succeeds when the folder exists, so several tests can write into the one
        // shared course folder.
        QVERIFY(QDir(m_course.path()).mkpath("SessionData"));
        QFile file(m_course.path() + "/SessionData/" + name + ".hex");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }

private slots:
    void pickingAStoredSession()
    {
        // The vote lines end in 03, 07 and 08. The jump from 3 to 7 is the one loss, shown as
        // (3,7), while 7 to 8 is none. Two votes come before the "01 12" line and one after it,
        // which gives 2 counted, 1 after polling stopped and 3 received.
        writeSession("L1", "01 11 AA 00\n02 30 01 05 81 01 02 03 03\n02 30 02 05 81 04 05 06 07\n01 12 AA 00\n"
                           "02 30 03 05 81 07 08 09 08\n");
        TallyvoxSettings settings;
        settings.setCurrentCoursePath(m_course.path());
        SessionStatistics dialog;
        QCOMPARE(dialog.windowTitle(), QString("Session Statistics"));
        QCOMPARE(dialog.size(), QSize(720, 645));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(fields(&dialog), kEmpty);

        // The list keeps the order given and does not sort, so L1 is row 1.
        dialog.setSessionList({ "L2", "L1" }, &settings);
        auto *list = dialog.findChild<QListWidget *>("listSessionWidget");
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QString("L2"));

        // This has to come before the row changes, because the message is written while the
        // session is being read. The test also fails if the message never arrives.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("loss of vote"));
        list->setCurrentRow(1);
        const QString path = m_course.path() + "/SessionData/L1.hex";
        QCOMPARE(fields(&dialog), QStringList({ "L1", "1", " (3,7),", "2", "1", "3", path }));

        // L2 has no file (deleted after the list was made): zeros and the path.
        list->setCurrentRow(0);
        QCOMPARE(fields(&dialog),
                 QStringList({ "L2", "0", "", "0", "0", "0", m_course.path() + "/SessionData/L2.hex" }));

        // The list is emptied while a row is selected, so the dialog has to cope with the
        // selection going away.
        dialog.setSessionList({}, &settings);
        QCOMPARE(list->count(), 0);
    }

    void withoutACourse()
    {
        TallyvoxSettings settings;
        settings.setCurrentCoursePath(QString());
        SessionStatistics dialog;
        // Filling the list selects nothing, so the fields stay blank until a session is picked.
        dialog.setSessionList({ "L1" }, &settings);
        dialog.show();
        QCOMPARE(fields(&dialog), kEmpty);
        dialog.sessionChanged(QString());
        QCOMPARE(fields(&dialog), kEmpty);
        // Without a course there is no path to build: the last field stays blank instead of
        // showing "/SessionData/L1.hex", and the counts are zeros.
        dialog.sessionChanged(QStringLiteral("L1"));
        QCOMPARE(fields(&dialog), QStringList({ "L1", "0", "", "0", "0", "0", "" }));
    }

    void okClosesTheDialog()
    {
        SessionStatistics dialog;
        dialog.show();
        auto *box = dialog.findChild<QDialogButtonBox *>("buttonBox");
        QVERIFY(box);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        QVERIFY(!dialog.isVisible());
    }

    void activeSessionBeforeAnyVote()
    {
        ActiveSessionStatistics dialog;
        QCOMPARE(dialog.windowTitle(), QString("Active Session Statistics"));
        QCOMPARE(dialog.size(), QSize(714, 462));
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        // This dialog offers no choice of session; the caller hands it the name and the path.
        QVERIFY(!dialog.findChild<QListWidget *>());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(fields(&dialog), kEmpty);
        // No test writes L9, so this is the state before the first vote is stored: zeros, but the
        // path is already shown.
        const QString path = m_course.path() + "/SessionData/L9.hex";
        dialog.loadSessionStatisticsData("L9", path);
        QCOMPARE(fields(&dialog), QStringList({ "L9", "0", "", "0", "0", "0", path }));
    }

    void activeSessionWithVotes()
    {
        // One line can carry several votes: 0A announces ten bytes, two groups of five, where the
        // single votes above have 05. The groups end in 01 and 02, which follow on, so no loss is
        // reported.
        writeSession("L3", "01 11 AA 00\n02 30 01 0A 81 01 02 03 01 82 04 05 06 02\n");
        ActiveSessionStatistics dialog;
        dialog.loadSessionStatisticsData("L3", m_course.path() + "/SessionData/L3.hex");
        const QStringList shown = fields(&dialog);
        QCOMPARE(shown.mid(0, 6), QStringList({ "L3", "0", "", "2", "0", "2" }));
    }
};

QTEST_MAIN(TestSessionStatisticsDialogs)
#include "tst_sessionstatisticsdialogs.moc"
