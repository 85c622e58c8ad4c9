#include "lms/lmsconfig.h"
#include "support/filesizelimit.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QtTest>

class TestLMSConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noFile();
    void type_data();
    void type();
    void cmsRootDoesNotCount();
    void fileAppearingLaterIsRead();
    void currentDirectoryIsLeftAlone();
    void wizardValues();
    void booleans_data();
    void booleans();
    void credentialsRoundTripOwnerOnly();
    void otherAttributesSurviveASave();
    void absentWizardCreatesNoFile();
    void unparsableWizardUnchangedAfterSetter();
    void fullDiskKeepsWizard();
    void configValues_data();
    void configValues();
    void constructionAlignsSavePasswordOption_data();
    void constructionAlignsSavePasswordOption();
    void unparsableConfigNotReplaced();
    void base64Decode_data();
    void base64Decode();

private:
    QByteArray wizardPath() const { return "Resources/LMS_Wizard.xml"; }
    bool writeWizard(const QByteArray &xml) { return m_folder->write(QString::fromLatin1(wizardPath()), xml); }
    bool writeConfig(const QByteArray &xml) { return m_folder->write(QStringLiteral("Resources/Config.xml"), xml); }

    TempWorkingFolder *m_folder = nullptr;
};

void TestLMSConfig::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
}

void TestLMSConfig::cleanup()
{
    delete m_folder;
    m_folder = nullptr;
}

void TestLMSConfig::noFile()
{
    LMSConfig config(QStringLiteral("./"));
    QVERIFY(!config.doesFileExist());
    QCOMPARE(config.getLmsType(), QString());
    QCOMPARE(config.getLmsTypeInFile(), QString());
    QCOMPARE(config.wizardFilePath(), m_folder->filePath(QStringLiteral("Resources/LMS_Wizard.xml")));
    QVERIFY(!QFileInfo::exists(config.wizardFilePath()));
}

void TestLMSConfig::type_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("key");
    QTest::newRow("moodle lower case") << "moodle" << "Moodle";
    QTest::newRow("Bb padded") << "  Bb " << "BB80";
    QTest::newRow("canvas") << "Canvas" << "CANVAS";
    QTest::newRow("d2l") << "d2l" << "D2L";
    QTest::newRow("sakai") << "Sakai" << "SAKAI";
    QTest::newRow("Angel as stored") << "Angel" << "Angel";
    QTest::newRow("padded other kept whole") << " Other " << " Other ";
    QTest::newRow("empty") << "" << "";
}

void TestLMSConfig::type()
{
    QFETCH(QString, stored);
    QFETCH(QString, key);
    QString xml = QStringLiteral("<Wizard><Settings><CMS Type=\"%1\" URL=\"u\"/></Settings><CMS Type=\"SAKAI\"/></Wizard>").arg(stored);
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), xml.toUtf8()));
    LMSConfig config(QStringLiteral("./"));
    QVERIFY(config.doesFileExist());
    QCOMPARE(config.getLmsTypeInFile(), stored);
    QCOMPARE(config.getLmsType(), key);
}

void TestLMSConfig::cmsRootDoesNotCount()
{
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), "<CMS Type=\"MOODLE\"><CmsInfo/></CMS>"));
    LMSConfig config(QStringLiteral("./"));
    QVERIFY(config.doesFileExist());
    QCOMPARE(config.getLmsType(), QString());
}

void TestLMSConfig::fileAppearingLaterIsRead()
{
    LMSConfig config(QStringLiteral("./"));
    QCOMPARE(config.getLmsType(), QString());
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), "<W><CMS Type=\"BB\"/></W>"));
    QCOMPARE(config.getLmsType(), QStringLiteral("BB80"));
}

void TestLMSConfig::currentDirectoryIsLeftAlone()
{
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), "<W><CMS Type=\"BB\"/></W>"));
    const QString before = QDir::currentPath();
    LMSConfig config(QStringLiteral("./"));
    QCOMPARE(config.getLmsType(), QStringLiteral("BB80"));
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(before != m_folder->path());
}

// Credentials as an installation prepared them: base64 of the UTF-8 bytes.
static const QByteArray kPreparedWizard =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<LMSWizard>\n"
    " <CMS Type=\"MOODLE\" Desc=\"Campus Moodle\" URL=\" https://lms.example/ \" UserName=\"amFuZQ==\"\n"
    "      Pwd=\"cMOkc3M=\" ssoKey=\"\" instSSOKey=\"aW5zdA==\" D2L_Userid=\"dWlk\" D2L_Userkey=\"dWtleQ==\"\n"
    "      Key=\"opaque\"/>\n"
    " <CmsInfo AutoLogin=\" true \" HideShowSavePasswordOption=\"False\"/>\n"
    "</LMSWizard>\n";

void TestLMSConfig::wizardValues()
{
    QVERIFY(writeWizard(kPreparedWizard));
    LMSConfig config;
    QCOMPARE(config.getLmsType(), QStringLiteral("Moodle"));
    QCOMPARE(config.getLmsDescription(), QStringLiteral("Campus Moodle"));
    QCOMPARE(config.getLmsURL(), QStringLiteral("https://lms.example/"));
    QCOMPARE(config.getUsername(), QStringLiteral("jane"));
    QCOMPARE(config.getPassword(), QString::fromUtf8("p\xc3\xa4ss"));
    QCOMPARE(config.getAdminSso(), QString());
    QCOMPARE(config.getInstSso(), QStringLiteral("inst"));
    QCOMPARE(config.getD2LuserID(), QStringLiteral("uid"));
    QCOMPARE(config.getD2LuserKey(), QStringLiteral("ukey"));
    QVERIFY(config.getShowSetupWarning());
    QVERIFY(config.getAutoLogin());
    QVERIFY(!config.getHideShowSavePasswordOption());
}

void TestLMSConfig::booleans_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("setupWarning");
    QTest::addColumn<bool>("autoLogin");
    QTest::newRow("True") << "True" << true << true;
    QTest::newRow("padded lower") << "  true " << true << true;
    QTest::newRow("False") << "False" << false << false;
    QTest::newRow("empty") << "" << true << false;
    QTest::newRow("yes") << "yes" << false << false;
}

void TestLMSConfig::booleans()
{
    QFETCH(QString, value);
    QFETCH(bool, setupWarning);
    QFETCH(bool, autoLogin);
    QVERIFY(writeWizard(QStringLiteral("<W><CMS ShowSetupWarning=\"%1\"/><CmsInfo AutoLogin=\"%1\" "
                                       "HideShowSavePasswordOption=\"%1\"/></W>").arg(value).toUtf8()));
    LMSConfig config;
    QCOMPARE(config.getShowSetupWarning(), setupWarning);
    QCOMPARE(config.getAutoLogin(), autoLogin);
    QCOMPARE(config.getHideShowSavePasswordOption(), autoLogin);
}

void TestLMSConfig::credentialsRoundTripOwnerOnly()
{
    QVERIFY(writeWizard(kPreparedWizard));
    QFile::setPermissions(m_folder->filePath(QString::fromLatin1(wizardPath())),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    {
        LMSConfig config;
        QVERIFY(config.setUsername(QStringLiteral("  new user ")));
        QVERIFY(config.setPassword(QString::fromUtf8("p+/=\xe2\x82\xac")));
        QVERIFY(config.setAdminSsoKey(QStringLiteral("admin key")));
        QVERIFY(config.setInstructorSSO(QStringLiteral("i")));
        QVERIFY(config.setD2LuserID(QStringLiteral("d")));
        QVERIFY(config.setD2LUserKey(QStringLiteral("k")));
        QVERIFY(config.setShowSetupWarning(false));
        QVERIFY(config.setAutoLogin(false));
    }
    const QFileDevice::Permissions permissions =
        QFile::permissions(m_folder->filePath(QString::fromLatin1(wizardPath())));
    QCOMPARE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    LMSConfig again;
    QCOMPARE(again.getUsername(), QStringLiteral("  new user "));
    QCOMPARE(again.getPassword(), QString::fromUtf8("p+/=\xe2\x82\xac"));
    QCOMPARE(again.getAdminSso(), QStringLiteral("admin key"));
    QCOMPARE(again.getInstSso(), QStringLiteral("i"));
    QCOMPARE(again.getD2LuserID(), QStringLiteral("d"));
    QCOMPARE(again.getD2LuserKey(), QStringLiteral("k"));
    QVERIFY(!again.getShowSetupWarning());
    QVERIFY(!again.getAutoLogin());
    QCOMPARE(again.getAttributeValue(QStringLiteral("UserName")), QStringLiteral("ICBuZXcgdXNlciA="));
}

void TestLMSConfig::otherAttributesSurviveASave()
{
    QVERIFY(writeWizard(kPreparedWizard));
    LMSConfig config;
    QVERIFY(config.setUsername(QStringLiteral("x")));
    const QByteArray saved = m_folder->read(QString::fromLatin1(wizardPath()));
    QVERIFY(saved.contains("Key=\"opaque\""));
    QVERIFY(saved.contains("HideShowSavePasswordOption=\"False\""));
    QVERIFY(saved.contains("Desc=\"Campus Moodle\""));
}

void TestLMSConfig::absentWizardCreatesNoFile()
{
    QVERIFY(writeConfig("<Config ShowSavePasswordOption=\"x\"/>"));
    LMSConfig config;
    QVERIFY(!config.setUsername(QStringLiteral("u")));
    QVERIFY(!config.setAutoLogin(true));
    QVERIFY(!config.setShowSetupWarning(false));
    QCOMPARE(config.getUsername(), QString());
    QVERIFY(config.getShowSetupWarning());
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QString::fromLatin1(wizardPath()))));
    QCOMPARE(m_folder->read(QStringLiteral("Resources/Config.xml")), QByteArray("<Config ShowSavePasswordOption=\"x\"/>"));
}

void TestLMSConfig::unparsableWizardUnchangedAfterSetter()
{
    const QByteArray broken = "<W><CMS Type=\"BB\" UserName=\"eA==\"/><CmsInfo AutoLogin=\"True\"/>";
    QVERIFY(writeWizard(broken));
    LMSConfig config;
    QVERIFY(!config.setUsername(QStringLiteral("y")));
    QVERIFY(!config.setAutoLogin(false));
    QCOMPARE(m_folder->read(QString::fromLatin1(wizardPath())), broken);
}

void TestLMSConfig::fullDiskKeepsWizard()
{
    QVERIFY(writeWizard(kPreparedWizard));
    LMSConfig config;
    bool saved = true;
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.active());
        saved = config.setPassword(QStringLiteral("changed"));
    }
    QVERIFY(!saved);
    QCOMPARE(m_folder->read(QString::fromLatin1(wizardPath())), kPreparedWizard);
}

void TestLMSConfig::configValues_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("showId");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("published");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("webService");
    QTest::newRow("absent file") << QByteArray() << false << "" << false << "Course Offering" << "";
    QTest::newRow("bare bar") << QByteArray("<C ShowCourseID=\"true|\"/>") << true << "" << false
                              << "Course Offering" << "";
    QTest::newRow("hyphen") << QByteArray("<C ShowCourseID=\"TRUE| - |x\" ShowPublishedCoursesOnly=\" True \" "
                                          "CourseOfferingCaption=\" Section \" authWebServiceURL_D2L=\" https://ws/ \"/>")
                            << true << "-" << true << "Section" << "https://ws/";
    QTest::newRow("spaces caption") << QByteArray("<C ShowCourseID=\"False|-\" CourseOfferingCaption=\"  \"/>")
                                    << false << "-" << false << "Course Offering" << "";
}

void TestLMSConfig::configValues()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, showId);
    QFETCH(QString, delimiter);
    QFETCH(bool, published);
    QFETCH(QString, caption);
    QFETCH(QString, webService);
    if (!xml.isEmpty())
        QVERIFY(writeConfig(xml));
    LMSConfig config;
    QCOMPARE(config.config_GetShowCourseID(), showId);
    QCOMPARE(config.config_GetCourseOfferingDelemiter(), delimiter);
    QCOMPARE(config.config_GetPublishedCourseSetting(), published);
    QCOMPARE(config.config_getCourseOfferingCaption(), caption);
    QCOMPARE(config.config_GetWebServicesURL(), webService);
}

void TestLMSConfig::constructionAlignsSavePasswordOption_data()
{
    QTest::addColumn<QByteArray>("cmsInfo");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hide") << QByteArray("<CmsInfo HideShowSavePasswordOption=\"tRUE\"/>") << "False";
    QTest::newRow("absent") << QByteArray("<CmsInfo/>") << "True";
}

void TestLMSConfig::constructionAlignsSavePasswordOption()
{
    QFETCH(QByteArray, cmsInfo);
    QFETCH(QString, expected);
    QVERIFY(writeConfig("<Config ShowCourseID=\"True|-\"/>"));
    QVERIFY(writeWizard("<W><CMS Type=\"SAKAI\"/>" + cmsInfo + "</W>"));
    LMSConfig config;
    QCOMPARE(config.config_GetAttributeValue(QStringLiteral("ShowSavePasswordOption")), expected);
    QCOMPARE(config.config_GetShowSavePasswordOptionSetting(), expected == QLatin1String("True"));
    QCOMPARE(config.config_GetAttributeValue(QStringLiteral("ShowCourseID")), QStringLiteral("True|-"));
}

void TestLMSConfig::unparsableConfigNotReplaced()
{
    QVERIFY(writeConfig("<Config ShowCourseID=\"True\""));
    QVERIFY(writeWizard("<W><CMS/><CmsInfo/></W>"));
    LMSConfig config;
    QVERIFY(!config.config_setAttributeValue(QStringLiteral("A"), QStringLiteral("b")));
    QCOMPARE(m_folder->read(QStringLiteral("Resources/Config.xml")), QByteArray("<Config ShowCourseID=\"True\""));
}

void TestLMSConfig::base64Decode_data()
{
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("plain") << "amFuZQ==" << "jane";
    QTest::newRow("unpadded") << "amFuZQ" << "jane";
    QTest::newRow("noise skipped") << "am F\nuZQ==" << "jane";
    QTest::newRow("nul cuts") << QString::fromLatin1(QByteArray("ab\0cd", 5).toBase64()) << "ab";
    QTest::newRow("empty") << "" << "";
}

void TestLMSConfig::base64Decode()
{
    QFETCH(QString, encoded);
    QFETCH(QString, decoded);
    QCOMPARE(LMSConfig::base64_Decode(encoded), decoded);
    if (QTest::currentDataTag() == QLatin1String("plain"))
        QCOMPARE(LMSConfig::base64_Encode(decoded), encoded);
}

QTEST_GUILESS_MAIN(TestLMSConfig)
#include "tst_lmsconfig.moc"
