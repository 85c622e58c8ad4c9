/*
 * Checks that the base folder is cut from the program's own folder and that relative paths are
 * joined to it, then that the two test helpers work: one records a fatal exit, the other answers
 * prompts. Each helper is built before the calls it has to catch.
 */
#include "foundation/fatalexit.h"
#include "foundation/workingfolder.h"
#include "support/fatalexitcatcher.h"
#include "support/scriptedprompt.h"

#include <QtTest>

class TestWorkingFolder : public QObject
{
    Q_OBJECT
private slots:
    void fromApplicationDir_data();
    void fromApplicationDir();
    void resolve();
    void fatalExitIsObservable();
    void scriptedPromptAnswers();
};

// The rows expect up to two parts to be cut from the end: "/a/b" loses "/b", then "/a", and ends
// empty. Text without a slash stays whole.
void TestWorkingFolder::fromApplicationDir_data()
{
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("working");
    QTest::newRow("installed") << "/opt/tallyvox/tallyvox-base-utility/bin" << "/opt/tallyvox";
    QTest::newRow("one cut left") << "/bin" << "";
    QTest::newRow("no slash") << "bin" << "bin";
    QTest::newRow("two levels") << "/a/b" << "";
}

void TestWorkingFolder::fromApplicationDir()
{
    QFETCH(QString, appDir);
    QFETCH(QString, working);
    QCOMPARE(WorkingFolder::fromApplicationDir(appDir), working);
}

void TestWorkingFolder::resolve()
{
    // The folder set below would outlast this test, so the old one is kept and put back at the
    // end.
    const QString previous = WorkingFolder::path();
    WorkingFolder::set(QStringLiteral("/tmp/w"));
    QCOMPARE(WorkingFolder::resolve(QStringLiteral("./Resources/x.csv")), QStringLiteral("/tmp/w/Resources/x.csv"));
    QCOMPARE(WorkingFolder::resolve(QStringLiteral("Classes")), QStringLiteral("/tmp/w/Classes"));
    QCOMPARE(WorkingFolder::resolve(QStringLiteral("/etc/y")), QStringLiteral("/etc/y"));
    WorkingFolder::set(previous);
}

void TestWorkingFolder::fatalExitIsObservable()
{
    FatalExitCatcher catcher;
    fatalExit(-1);
    QCOMPARE(catcher.codes(), QList<int>{-1});
}

void TestWorkingFolder::scriptedPromptAnswers()
{
    ScriptedPrompt prompt;
    prompt.enqueue(IUserPrompt::No);
    QCOMPARE(UserPrompt::question(QString(), QStringLiteral("Sure?")), int(IUserPrompt::No));
    // No answer is queued for this second prompt, and Ok is expected all the same.
    QCOMPARE(UserPrompt::information(QString(), QStringLiteral("Done")), int(IUserPrompt::Ok));
    QCOMPARE(prompt.texts(), (QStringList{QStringLiteral("Sure?"), QStringLiteral("Done")}));
}

QTEST_GUILESS_MAIN(TestWorkingFolder)
#include "tst_workingfolder.moc"
