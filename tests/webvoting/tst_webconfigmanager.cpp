/*
 * Checks how the voting account and service address are kept in an XML file below the working
 * folder. Tests seed or omit that file, build a WebConfigManager, or a MobivoxManager on top of
 * it, then read or store an account and compare values or exact bytes. Accounts pass in and out
 * either plain or as Base64, the form held in the file. The failure tests block the write in
 * different ways and expect the old content to survive, no temporary file to remain and the error
 * to be reported. A new temporary folder for each test keeps them independent.
 */
#include "support/fatalexitcatcher.h"
#include "support/filesizelimit.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"

#include "webvoting/base64.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/webconfigmanager.h"

#include <QDir>
#include <QtTest>

namespace {

const char* const kFile = "Resources/Web_Voting_Config.xml";

// Gives the exact bytes expected from a store, including tabs, line breaks and the absence of a
// final newline. The arguments are inserted unchanged, so the host must already be XML-escaped and
// the account already Base64.
QByteArray configFile(const QByteArray& host, const QByteArray& user, const QByteArray& pwd)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<WebVotingRoot>\n"
           "\t<HostDetails wsHost=\"" + host + "\" wsNameSpace=\"http://tallyvox.net/webvoting/\" "
           "AutoSave=\"True\" ShowRemoteOption=\"True\" AuthFlag=\"True\" AuthUsr=\"d2ViY2xpY2tlcg==\" "
           "AuthPwd=\"IzllMDdiMWZkOWIyZEA=\" SatUnivName=\"\" SatZipCode=\"\" SatLastIndex=\"\"></HostDetails>\n"
           "\t<InstDetails UserName=\"" + user + "\" Pwd=\"" + pwd + "\" AutoSave=\"True\"></InstDetails>\n"
           "</WebVotingRoot>";
}

// The address a store writes when no readable file supplies another one.
const QByteArray kDefaultHost = "https://webvoting.tallyvox.net/webservice/webvoting.asmx";

} // namespace

class TestWebConfigManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noFileMeansNoAccount();
    void storeWritesTheFileByteForByte();
    void storedAccountIsReadBackAtStartUp();
    void otherServiceAddressSurvivesRewrites();
    void malformedFileIsReplacedWithTheDefaultAddress();
    void readingRules_data();
    void readingRules();
    void corruptFileLeavesAccountAndProcessAlone();
    void failedWriteIsReportedAndKeepsTheOldFile();
    void missingResourcesFolderIsReported();
    void unwritableTargetLeavesNoTemporaryFile();
    void managerTellsTheUserWhenTheAccountCannotBeSaved();
    void fullDiskKeepsTheAccountAndTellsTheUser();
    void accountFileIsReadableByItsOwnerOnly();

private:
    std::unique_ptr<TempWorkingFolder> m_folder;
};

void TestWebConfigManager::init()
{
    // The managers are given no path, so they find the file through the working folder; it has to
    // be in place before a test builds one.
    m_folder.reset(new TempWorkingFolder);
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath("Resources"));
}

void TestWebConfigManager::cleanup()
{
    m_folder.reset();
}

void TestWebConfigManager::noFileMeansNoAccount()
{
    WebConfigManager config;
    QVERIFY(!config.isSettFile());
    // Filled beforehand to show that the getters overwrite their outputs with empty text instead
    // of leaving them untouched.
    std::string email = "x", password = "y";
    config.getEncodedUserInfo(email, password);
    QCOMPARE(email, std::string());
    QCOMPARE(password, std::string());
    std::string host = "z";
    QVERIFY(!config.getWsHost(host));
    QCOMPARE(host, std::string());
}

void TestWebConfigManager::storeWritesTheFileByteForByte()
{
    WebConfigManager config;
    // The password holds markup characters on purpose. Base64 output contains none of them, so the
    // stored attribute needs no escaping.
    QVERIFY(config.storeUserInfo("abc", "p&ss<1>"));
    QVERIFY(config.isSettFile());
    QCOMPARE(m_folder->read(kFile), configFile(kDefaultHost, "YWJj", QByteArray("p&ss<1>").toBase64()));

    std::string email, password;
    // This getter returns the text as it stands in the file, for example YWJj for abc; getUserInfo
    // below returns the decoded form.
    config.getEncodedUserInfo(email, password);
    QCOMPARE(email, std::string("YWJj"));
    QCOMPARE(password, QByteArray("p&ss<1>").toBase64().toStdString());
    // Emptied so that values left over from the encoded getter cannot satisfy the next
    // comparisons.
    email.clear();
    password.clear();
    QVERIFY(config.getUserInfo(email, password));
    QCOMPARE(email, std::string("abc"));
    QCOMPARE(password, std::string("p&ss<1>"));
}

void TestWebConfigManager::storedAccountIsReadBackAtStartUp()
{
    // Nothing is stored through the manager in this test, so the account can only come from the
    // file that was there before it.
    QVERIFY(m_folder->write(kFile, configFile(kDefaultHost, "YUBiLmM=", "c2VjcmV0")));
    WebConfigManager config;
    std::string email, password;
    config.getEncodedUserInfo(email, password);
    QCOMPARE(email, std::string("YUBiLmM="));
    QCOMPARE(password, std::string("c2VjcmV0"));
}

void TestWebConfigManager::otherServiceAddressSurvivesRewrites()
{
    // The ampersand is escaped in the file but plain when read through getWsHost. A store
    // therefore has to escape it again.
    const QByteArray other = "https://mirror.example/webservice/webvoting.asmx?a=1&amp;b=2";
    QVERIFY(m_folder->write(kFile, configFile(other, "YWJj", "eHl6")));
    WebConfigManager config;
    QVERIFY(config.storeUserInfo("new@x", "pw"));
    // The second store starts from what the first one left, so an ampersand escaped twice, or not
    // at all, would show in the byte comparison.
    QVERIFY(config.storeUserInfo("new@x", "pw2"));
    QCOMPARE(m_folder->read(kFile), configFile(other, QByteArray("new@x").toBase64(), "cHcy"));
    std::string host;
    QVERIFY(config.getWsHost(host));
    QCOMPARE(host, std::string("https://mirror.example/webservice/webvoting.asmx?a=1&b=2"));
}

void TestWebConfigManager::malformedFileIsReplacedWithTheDefaultAddress()
{
    // The text breaks off inside the HostDetails tag. Although an address can be seen in it, it is
    // not taken over, and the store writes the default.
    QVERIFY(m_folder->write(kFile, "<WebVotingRoot><HostDetails wsHost=\"https://old\""));
    WebConfigManager config;
    QVERIFY(config.storeUserInfo("abc", "def"));
    QCOMPARE(m_folder->read(kFile), configFile(kDefaultHost, "YWJj", "ZGVm"));
}

// Sets out which shapes of the file yield an account. The order of the two elements, the root
// name, a namespace prefix and an additional attribute do not matter; a missing, repeated,
// additional or nested element or a missing required attribute rejects the whole file.
void TestWebConfigManager::readingRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readable");
    const QByteArray host = "<HostDetails wsHost=\"h\" wsNameSpace=\"n\" AutoSave=\"True\" ShowRemoteOption=\"True\" "
                            "AuthFlag=\"True\" AuthUsr=\"u\" AuthPwd=\"p\" SatUnivName=\"\" SatZipCode=\"\" "
                            "SatLastIndex=\"\"></HostDetails>";
    const QByteArray inst = "<InstDetails UserName=\"YWJj\" Pwd=\"eHl6\" AutoSave=\"True\"></InstDetails>";
    QTest::newRow("as written") << "<WebVotingRoot>" + host + inst + "</WebVotingRoot>" << true;
    QTest::newRow("either order") << "<WebVotingRoot>" + inst + host + "</WebVotingRoot>" << true;
    QTest::newRow("other root name") << "<Config>" + host + inst + "</Config>" << true;
    // The opening bracket and the name HostDetails take 12 characters, so mid() picks the
    // attributes from there up to the closing bracket, leading space included. They are then put
    // behind the prefixed name.
    QTest::newRow("namespaced") << "<w:Root xmlns:w=\"urn:x\"><w:HostDetails" + host.mid(12, host.indexOf('>') - 12)
                                       + "/><w:InstDetails UserName=\"YWJj\" Pwd=\"eHl6\" AutoSave=\"True\"/></w:Root>"
                                << true;
    QTest::newRow("extra attribute") << "<R>" + host + "<InstDetails UserName=\"YWJj\" Pwd=\"eHl6\" AutoSave=\"True\" X=\"1\"/></R>" << true;
    QTest::newRow("no InstDetails") << "<R>" + host + "</R>" << false;
    QTest::newRow("InstDetails without Pwd") << "<R>" + host + "<InstDetails UserName=\"YWJj\" AutoSave=\"True\"/></R>" << false;
    // replace() changes its object in place, so it works on a copy and leaves the shared host text
    // intact for the rows below.
    QTest::newRow("HostDetails without wsHost") << "<R>" + QByteArray(host).replace("wsHost=\"h\" ", "") + inst + "</R>" << false;
    QTest::newRow("two HostDetails") << "<R>" + host + host + inst + "</R>" << false;
    QTest::newRow("extra element") << "<R>" + host + inst + "<Other/></R>" << false;
    QTest::newRow("child element") << "<R>" + host + "<InstDetails UserName=\"YWJj\" Pwd=\"eHl6\" AutoSave=\"True\"><x/></InstDetails></R>" << false;
    // Twenty characters end in the middle of the UserName attribute name.
    QTest::newRow("truncated") << "<R>" + host + inst.left(20) << false;
    QTest::newRow("empty file") << QByteArray() << false;
    // Expanded, the entity would give the same YWJj as the accepted rows, so this row shows that
    // the file is refused for using an entity, not for its value.
    QTest::newRow("internal entity")
        << "<!DOCTYPE R [<!ENTITY u \"YWJj\">]><R>" + host + QByteArray(inst).replace("\"YWJj\"", "\"&u;\"") + "</R>"
        << false;
    // Each of the 20000 spaces is replaced by an opening tag, which gives 20000 nested elements
    // that are never closed. Reading must end with a plain refusal despite the depth.
    QTest::newRow("deeply nested") << "<R>" + host + inst + QByteArray(20000, ' ').replace(" ", "<a>") + "</R>"
                                   << false;
}

void TestWebConfigManager::readingRules()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    QVERIFY(m_folder->write(kFile, content));
    // Created before the manager, so that a fatal exit during construction or reading is caught
    // and fails the test.
    FatalExitCatcher exits;
    WebConfigManager config;
    std::string email, password;
    config.getEncodedUserInfo(email, password);
    // Account texts are taken together or not at all: a row with a valid UserName but no Pwd must
    // leave both empty.
    QCOMPARE(email, readable ? std::string("YWJj") : std::string());
    QCOMPARE(password, readable ? std::string("eHl6") : std::string());
    QVERIFY(!exits.fired());
}

void TestWebConfigManager::corruptFileLeavesAccountAndProcessAlone()
{
    // UserName is present but Pwd and the HostDetails element are missing, so even the readable
    // half must not be used.
    QVERIFY(m_folder->write(kFile, "<WebVotingRoot><InstDetails UserName=\"c2LdjjN4FXwaJ02b\"/></WebVotingRoot>"));
    FatalExitCatcher exits;
    MobivoxManager manager(nullptr);
    std::string email, password;
    manager.getEncodedUserInfo(email, password);
    QCOMPARE(email, std::string());
    QCOMPARE(password, std::string());
    QVERIFY(!manager.getMobivoxEnabled());
    QVERIFY(!exits.fired());

    const QByteArray log = m_folder->read("errorlog.txt");
    QVERIFY2(log.contains("WebConfigManager::getUserInfo(): Error reading address.xml file"), log);
    // The log may mention the failure but must hold the account neither in its encoded nor in its
    // plain form.
    QVERIFY2(!log.contains("c2LdjjN4FXwaJ02b") && !log.contains("secret@x.com"), log);
}

void TestWebConfigManager::failedWriteIsReportedAndKeepsTheOldFile()
{
    const QByteArray old = configFile(kDefaultHost, "YWJj", "eHl6");
    QVERIFY(m_folder->write(kFile, old));
    QDir resources(m_folder->filePath("Resources"));
    const QStringList before = resources.entryList(QDir::Files);
    // Only the folder loses its write permission; the file itself stays writable. Overwriting it
    // in place would still succeed, so a failed store shows that the save depends on creating a
    // new file beside the old one.
    QVERIFY(QFile::setPermissions(resources.path(), QFile::ReadOwner | QFile::ExeOwner));
    WebConfigManager config;
    const bool stored = config.storeUserInfo("new@x", "pw");
    // Restored before any check can leave the function early, as the temporary folder could not be
    // emptied otherwise.
    QFile::setPermissions(resources.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (stored)
        QSKIP("the folder is writable for this user (root)");
    QCOMPARE(config.lastError(), QStringLiteral("Error writing to disk"));
    QCOMPARE(m_folder->read(kFile), old);
    // The same list as before means that the failed save left no partial file behind.
    QCOMPARE(resources.entryList(QDir::Files), before);
    QVERIFY(m_folder->read("errorlog.txt").contains("WebConfigManager::storeUserInfo()"));
}

void TestWebConfigManager::missingResourcesFolderIsReported()
{
    QVERIFY(QDir(m_folder->filePath("Resources")).removeRecursively());
    FatalExitCatcher exits;
    WebConfigManager config;
    QVERIFY(!config.storeUserInfo("abc", "def"));
    QCOMPARE(config.lastError(), QStringLiteral("Error writing to disk"));
    // No file exists after the failed write, yet the account in memory is already the new one, as
    // the last lines show.
    QVERIFY(!config.isSettFile());
    QVERIFY(!exits.fired());
    // The account given is still the one the session would use.
    std::string email, password;
    config.getEncodedUserInfo(email, password);
    QCOMPARE(email, std::string("YWJj"));
}

// A folder where the file belongs makes the final rename fail, even for root.
void TestWebConfigManager::unwritableTargetLeavesNoTemporaryFile()
{
    QVERIFY(QDir(m_folder->filePath("Resources")).mkdir("Web_Voting_Config.xml"));
    FatalExitCatcher exits;
    WebConfigManager config;
    QVERIFY(!config.storeUserInfo("abc", "def"));
    QCOMPARE(config.lastError(), QStringLiteral("Error writing to disk"));
    QVERIFY(!exits.fired());
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed. The
    // folder standing in the file's place is not listed, because only files are asked for.
    QCOMPARE(QDir(m_folder->filePath("Resources")).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(QFileInfo(m_folder->filePath(kFile)).isDir());
}

void TestWebConfigManager::managerTellsTheUserWhenTheAccountCannotBeSaved()
{
    QVERIFY(QDir(m_folder->filePath("Resources")).removeRecursively());
    // The prompt is not passed to the manager, but the manager's message ends up in it, so it must
    // exist before the store.
    ScriptedPrompt prompt;
    MobivoxManager manager(nullptr);
    QVERIFY(!manager.storeUserInfo("abc", "secret-password"));
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().icon, IUserPrompt::Critical);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Error writing to disk"));
    // The message may name the failure but must not repeat the password the user typed.
    QVERIFY(!prompt.asked().first().text.contains("secret-password"));
}

void TestWebConfigManager::fullDiskKeepsTheAccountAndTellsTheUser()
{
    const QByteArray old = configFile(kDefaultHost, "YWJj", "eHl6");
    QVERIFY(m_folder->write(kFile, old));
    ScriptedPrompt prompt;
    MobivoxManager manager(nullptr);
    // Starts as true, so the check below passes only if the store really returned false.
    bool stored = true;
    {
        // The new file is small enough to sit in the save's buffer until its last flush.
        FileSizeLimit disk(64);
        // If the limit were not in force, the store would succeed and the test would say nothing
        // about a full disk. The file's first two lines alone take 55 bytes, so the whole cannot
        // fit into 64.
        QVERIFY(disk.active());
        stored = manager.storeUserInfo("new@x", "pw");
    }
    QVERIFY(!stored);
    QCOMPARE(m_folder->read(kFile), old);
    QCOMPARE(QDir(m_folder->filePath("Resources")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Web_Voting_Config.xml"});
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Error writing to disk"));
}

void TestWebConfigManager::accountFileIsReadableByItsOwnerOnly()
{
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // Only these bits must be clear. Qt can also report separate flags for the current user, which
    // is why the result is masked instead of compared as a whole.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    WebConfigManager config;
    QVERIFY(config.storeUserInfo("abc", "def"));
    QCOMPARE(QFile::permissions(m_folder->filePath(kFile)) & others, QFile::Permissions());
    // True as soon as one of the two owner bits is set.
    QVERIFY(QFile::permissions(m_folder->filePath(kFile)) & ownerOnly);

    // A file left readable by everyone is tightened on the next write.
    QVERIFY(QFile::setPermissions(m_folder->filePath(kFile), ownerOnly | QFile::ReadGroup | QFile::ReadOther));
    // The old file now has read permission for group and others. The rewrite must not carry these
    // bits over to the new file.
    QVERIFY(config.storeUserInfo("abc", "ghi"));
    QCOMPARE(QFile::permissions(m_folder->filePath(kFile)) & others, QFile::Permissions());
}

QTEST_GUILESS_MAIN(TestWebConfigManager)
#include "tst_webconfigmanager.moc"
