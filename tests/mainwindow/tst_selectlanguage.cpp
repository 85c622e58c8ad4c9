#include "mainwindowfixture.h"

#include "mainwindow/aboutapp.h"
#include "mainwindow/selectlanguage.h"
#include "settings/storedlanguage.h"
#include "settings/ui/generalpage.h"
#include "support/scriptedprompt.h"
#include "session/voteelement.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "ui_mainwindow.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTreeView>
#include <QDomDocument>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslError>
#include <QtTest>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <unistd.h>

namespace {

struct NoLoans : ILoanClicker
{
    void clearRemoteIDTemporaryRegistrationIfNewSession() override {}
    void setToolBarShownState(bool) override {}
    bool getRemoteIDTemporaryRegistered(const QString &, QString &name) const override
    {
        name.clear();
        return false;
    }
    void setResumeSessionFlag(bool, const QMap<QString, QString> &) override {}
};

} // namespace

class TestSelectLanguage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void chooserShownWhenDue_data();
    void chooserShownWhenDue();
    void sameBuildAppliesTheStoredLanguageAndCloses();
    void listOpensOnTheSystemLanguage_data();
    void listOpensOnTheSystemLanguage();
    void firstChoiceTurnsTheQuestionOff();
    void hideRequestDoesNothing();
    void portugueseRetranslatesTheWindows();
    void recordAfterPortugueseKeepsDecimalPoints();
    void unknownLanguageRemovesTheTranslators();
    void choiceSurvivesARestart();
    void unstoredLanguageLeavesTheQuestionForTheNextStart();
    void languageFollowsTheUserIntoANewWorkingFolder();
    void languageOfAnEarlierVersionIsTakenOver();
    void startBesideATakeOverSpeaksTheFoldersLanguage();
    void languageOfAWorkingFolderIsNotAnotherUsers_data();
    void languageOfAWorkingFolderIsNotAnotherUsers();
    void listPreselectsTheSystemsLanguage();
    void chooserSpeaksTheLanguageSelectedInIt();
    void certificateReasonsInPortuguese();
    void qtDialogsSpeakPortuguese();
    void applicationNameFollowsTheLanguage();
    void languageChangeKeepsTheBasesFigures();
    void twoUsersOfOneWorkingFolderKeepTheirLanguages();
    void chooserClosedWithItsButtonAppliesWhatItShowed_data();
    void chooserClosedWithItsButtonAppliesWhatItShowed();
    void earlierVersionsFileThatCannotBeMarkedIsNotTakenOver();
    void withoutAWritableStoreTheChooserProposesTheFoldersLanguage();
    void languageChangedInAnotherUsersFolderIsStoredWithoutABox();

private:
    void applyPortuguese();

    std::unique_ptr<MainWindowRig> rig;
    std::unique_ptr<SelectLanguage> chooser;
};

void TestSelectLanguage::init()
{
    rig.reset(new MainWindowRig);
    chooser.reset(new SelectLanguage(qApp, rig->store.get(), rig->settings.get(), &rig->variables, nullptr));
}

void TestSelectLanguage::cleanup()
{
    rig->settings->setLanguage(QString());
    chooser->setupLocaleFromSettings(); // both translators out again
    QLocale::setDefault(QLocale::c());
    chooser.reset();
    rig.reset();
}

void TestSelectLanguage::chooserShownWhenDue_data()
{
    QTest::addColumn<QString>("marker"); // stored under "language"; "-" for none
    QTest::addColumn<bool>("askEveryTime");
    QTest::addColumn<bool>("shown");
    QTest::newRow("first run") << "-" << false << true;
    QTest::newRow("another build") << "build3" << false << true;
    QTest::newRow("this build") << "build4" << false << false;
    QTest::newRow("this build, asked every time") << "build4" << true << true;
}

void TestSelectLanguage::chooserShownWhenDue()
{
    QFETCH(QString, marker);
    QFETCH(bool, askEveryTime);
    QFETCH(bool, shown);
    if (marker != QLatin1String("-"))
        rig->store->setValue(QStringLiteral("language"), marker);
    rig->settings->setShowLanguageSelection(askEveryTime);
    QSignalSpy closed(chooser.get(), &SelectLanguage::closed);
    chooser->setProperty("visible", true);
    QCOMPARE(chooser->isVisible(), shown);
    QCOMPARE(closed.count(), shown ? 0 : 1);
    // A shown chooser names the program in the language selected in it (a
    // Brazilian system preselects Portuguese).
    const bool portuguese = shown && chooser->currentChoice() == SelectLanguage::Portuguese;
    QCOMPARE(chooser->windowTitle(), portuguese ? QStringLiteral("Utilitário de firmware Tallyvox 1.0.3")
                                                : QStringLiteral("Tallyvox Base Firmware Utility 1.0.3"));
}

void TestSelectLanguage::sameBuildAppliesTheStoredLanguageAndCloses()
{
    rig->store->setValue(QStringLiteral("language"), QStringLiteral("build4"));
    rig->settings->setLanguage(QStringLiteral("Portuguese"));
    QSignalSpy closed(chooser.get(), &SelectLanguage::closed);
    chooser->setVisible(true);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

void TestSelectLanguage::listOpensOnTheSystemLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("pt_BR") << "pt_BR" << "Portuguese";
    QTest::newRow("pt_PT") << "pt_PT" << "English";
    QTest::newRow("fr_FR") << "fr_FR" << "English";
    QTest::newRow("en_US") << "en_US" << "English";
    QTest::newRow("C") << "C" << "English";
}

void TestSelectLanguage::listOpensOnTheSystemLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(SelectLanguage::languageForLocale(locale), language);
}

void TestSelectLanguage::firstChoiceTurnsTheQuestionOff()
{
    rig->settings->setShowLanguageSelection(true);
    chooser->choose(QStringLiteral("Portuguese"));
    QSignalSpy closed(chooser.get(), &SelectLanguage::closed);
    chooser->clickOkButton();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(rig->settings->getLanguage(), QStringLiteral("Portuguese"));
    QVERIFY(!rig->settings->getShowLanguageSelection());
    QCOMPARE(rig->store->value(QStringLiteral("language")).toString(), QStringLiteral("build4"));
    QVERIFY(!chooser->thisBuildFirstTimeLaunched());

    // A later choice leaves the question as the settings have it.
    rig->settings->setShowLanguageSelection(true);
    chooser->choose(QStringLiteral("English"));
    chooser->clickOkButton();
    QCOMPARE(rig->settings->getLanguage(), QStringLiteral("English"));
    QVERIFY(rig->settings->getShowLanguageSelection());
    QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
}

void TestSelectLanguage::hideRequestDoesNothing()
{
    rig->settings->setShowLanguageSelection(true);
    chooser->setVisible(true);
    QVERIFY(chooser->isVisible());
    chooser->setProperty("visible", false);
    QVERIFY(chooser->isVisible());
}

void TestSelectLanguage::applyPortuguese()
{
    chooser->choose(QStringLiteral("Portuguese"));
    chooser->setupLocaleFromUI();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

void TestSelectLanguage::portugueseRetranslatesTheWindows()
{
    Ui_MainWindow *ui = rig->window->form();
    AboutApp about(&rig->variables);
    QCOMPARE(ui->enableFixedFreq->text(), QStringLiteral("Enable Fixed Frequency"));
    applyPortuguese();
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    QCOMPARE(ui->enableFixedFreq->text(), QStringLiteral("Ativar frequência fixa"));
    QCOMPARE(ui->checkForUpdate->text(), QStringLiteral("Procurar atualização"));
    QCOMPARE(ui->menuFile->title(), QStringLiteral("Arquivo"));
    // The title is rebuilt, never the form's empty one, with the name in
    // the language just applied.
    QCOMPARE(rig->window->windowTitle(), QStringLiteral("Utilitário de firmware Tallyvox 1.0.3"));
    QCOMPARE(about.aboutText(), QStringLiteral("Utilitário de firmware Tallyvox para Linux\nVersão 1.0.3, compilação 4"));
    QCOMPARE(about.windowTitle(), QStringLiteral("Utilitário de firmware Tallyvox"));

    rig->settings->setLanguage(QStringLiteral("English"));
    chooser->setupLocaleFromSettings();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(ui->enableFixedFreq->text(), QStringLiteral("Enable Fixed Frequency"));
    QCOMPARE(about.aboutText(), QStringLiteral("Tallyvox Base Firmware Utility for Linux\nVersion 1.0.3, Build 4"));
}

void TestSelectLanguage::recordAfterPortugueseKeepsDecimalPoints()
{
    applyPortuguese();
    QCOMPARE(QLocale().toString(2.5), QStringLiteral("2,5"));

    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    rig->settings->setCurrentCoursePath(rig->coursePath(QStringLiteral("Math")));
    rig->settings->setSessionName(QStringLiteral("L2601011000"));
    rig->settings->setPerformanceScore(1.25f);
    rig->settings->setPerformanceParticipation(0.5f);
    rig->settings->setParticipationScore(1.5f);
    rig->settings->setSessionPoints(false);
    NoLoans loans;
    VoteSessionStack stack(nullptr, rig->settings.get(), nullptr, nullptr);
    VoteSessionStackProcess process(&stack);
    VoteSessionStackExporter exporter(&stack, &process, rig->settings.get(), &loans);
    const unsigned int id = stack.newVoteSession(IVoteConstants::ShortAnswer, false);
    auto *poll = static_cast<VoteSession *>(stack.pointToSession(id));
    poll->setVoteStatus(IVoteSessionMutators::Started);
    poll->addVote(new VoteElement(poll->getStartTime() + boost::posix_time::milliseconds(1500), "0000000A", "x",
                                  IVoteConstants::ShortAnswer, 0, false, false));
    poll->setCorrectAnswer(QStringLiteral("x"));
    poll->setVoteStatus(IVoteSessionMutators::Stopping);
    poll->setVoteStatus(IVoteSessionMutators::Stopped);
    process.storeData();
    process.waitForRecord();

    QFile file(rig->coursePath(QStringLiteral("Math")) + QStringLiteral("/SessionData/L2601011000.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(doc.setContent(&file));
    const QDomElement question = doc.documentElement().firstChildElement(QStringLiteral("p"));
    const QDomElement vote = question.firstChildElement(QStringLiteral("v"));
    QCOMPARE(vote.attribute(QStringLiteral("scr")), QStringLiteral("1.75"));
    QCOMPARE(vote.attribute(QStringLiteral("fanst")), QStringLiteral("1.50"));
    QCOMPARE(vote.attribute(QStringLiteral("tscr")), QStringLiteral("3.25"));
    QCOMPARE(question.attribute(QStringLiteral("anspt")), QStringLiteral("1.25"));
    QCOMPARE(doc.documentElement().attribute(QStringLiteral("part")), QStringLiteral("1.5"));
}

void TestSelectLanguage::unknownLanguageRemovesTheTranslators()
{
    applyPortuguese();
    QCOMPARE(QCoreApplication::translate("MainWindow", "Enable Fixed Frequency"), QStringLiteral("Ativar frequência fixa"));
    rig->settings->setLanguage(QStringLiteral("Klingon"));
    chooser->setupLocaleFromSettings();
    QCOMPARE(QCoreApplication::translate("MainWindow", "Enable Fixed Frequency"), QStringLiteral("Enable Fixed Frequency"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // The locale stays as it was.
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
}

// Chosen once, the language is the next start's too, and no course's
// settings file (older ones carry a "Language" line) takes it back.
void TestSelectLanguage::choiceSurvivesARestart()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    QVERIFY(rig->folder.write(QStringLiteral("Classes/Math/SessionData/config.csv"), "\"Language\",\"English\"\n"));
    QVERIFY(chooser->thisBuildFirstTimeLaunched());
    chooser->setVisible(true);
    QVERIFY(chooser->isVisible());
    chooser->choose(QStringLiteral("Portuguese"));
    chooser->clickOkButton();

    // The next start: a new store object over the same file, new settings
    // over the same working folder, with the English defaults in force.
    chooser.reset(); // takes its translators out
    QLocale::setDefault(QLocale::c());
    QSettings store(rig->store->fileName(), QSettings::IniFormat);
    TallyvoxSettings settings;
    // The working folder's copy is noted, not taken: the user's store gives it.
    QCOMPARE(settings.languageOfTheWorkingFolder(), QStringLiteral("Portuguese"));
    QCOMPARE(settings.getLanguage(), QString());
    chooser.reset(new SelectLanguage(qApp, &store, &settings, &rig->variables, nullptr));
    QSignalSpy closed(chooser.get(), &SelectLanguage::closed);
    chooser->setVisible(true);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    QCOMPARE(QCoreApplication::translate("MainWindow", "Enable Fixed Frequency"), QStringLiteral("Ativar frequência fixa"));

    settings.setCurrentCoursePath(rig->coursePath(QStringLiteral("Math")));
    QCOMPARE(settings.getLanguage(), QStringLiteral("Portuguese"));
    // The chooser over this test's settings goes with its translators.
    chooser.reset(new SelectLanguage(qApp, rig->store.get(), rig->settings.get(), &rig->variables, nullptr));
}

// Where the user's store cannot be written, the choice is not marked as made
// either: the next start asks again instead of starting in English without
// a word.
void TestSelectLanguage::unstoredLanguageLeavesTheQuestionForTheNextStart()
{
    ScriptedPrompt prompt;
    // A folder where the store's file should be: no write there succeeds,
    // whoever runs the test.
    const QString path = rig->folder.filePath(QStringLiteral("unwritable.ini"));
    QVERIFY(QDir().mkpath(path));
    QSettings unwritable(path, QSettings::IniFormat);
    chooser.reset(new SelectLanguage(qApp, &unwritable, rig->settings.get(), &rig->variables, nullptr));
    QVERIFY(chooser->thisBuildFirstTimeLaunched());
    chooser->setVisible(true);
    chooser->choose(QStringLiteral("Portuguese"));
    chooser->clickOkButton();
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Erro ao gravar no disco"));
    // It says where, and that the next start asks again: nothing more.
    QVERIFY2(prompt.asked().first().text.contains(path) && prompt.asked().first().text.contains(QStringLiteral("novamente")),
             qPrintable(prompt.asked().first().text));
    // Used for this run.
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    QVERIFY(chooser->thisBuildFirstTimeLaunched());
    chooser.reset();
    QLocale::setDefault(QLocale::c());

    // The next start asks again, once, and nothing else is said before the
    // choice.
    QSettings store(path, QSettings::IniFormat);
    TallyvoxSettings settings;
    QVERIFY(settings.languageOfAnEarlierVersion().isEmpty());
    SelectLanguage next(qApp, &store, &settings, &rig->variables, nullptr);
    QVERIFY(next.thisBuildFirstTimeLaunched());
    next.setVisible(true);
    QVERIFY(next.isVisible());
    QCOMPARE(prompt.asked().size(), 1);
    next.close();
    chooser.reset(new SelectLanguage(qApp, rig->store.get(), rig->settings.get(), &rig->variables, nullptr));
}

// The language is the user's: a start in a new working folder (no settings
// file there) speaks it and asks nothing.
void TestSelectLanguage::languageFollowsTheUserIntoANewWorkingFolder()
{
    chooser->setVisible(true);
    chooser->choose(QStringLiteral("Portuguese"));
    chooser->clickOkButton();
    chooser.reset();
    QLocale::setDefault(QLocale::c());

    TempWorkingFolder fresh; // the working folder of the next start
    QSettings store(rig->store->fileName(), QSettings::IniFormat);
    TallyvoxSettings settings;
    QCOMPARE(settings.getLanguage(), QString());
    chooser.reset(new SelectLanguage(qApp, &store, &settings, &rig->variables, nullptr));
    QSignalSpy closed(chooser.get(), &SelectLanguage::closed);
    chooser->setVisible(true);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    QCOMPARE(QCoreApplication::translate("MainWindow", "Enable Fixed Frequency"), QStringLiteral("Ativar frequência fixa"));
    // The settings window shows it.
    QCOMPARE(settings.getLanguage(), QStringLiteral("Portuguese"));
    chooser.reset(new SelectLanguage(qApp, rig->store.get(), rig->settings.get(), &rig->variables, nullptr));
}

// A user of an earlier version has the marker in the store and the language
// in the working folder's settings: it is kept, and from then on it is the
// user's, in any working folder.
void TestSelectLanguage::languageOfAnEarlierVersionIsTakenOver()
{
    rig->store->setValue(QStringLiteral("language"), QStringLiteral("build4"));
    // As an earlier version wrote it.
    QVERIFY(rig->folder.write(QStringLiteral("Resources/global_config.csv"),
                              "\"BaseFirmwareVersion\",\"0\"\n\"Language\",\"Portuguese\"\n"
                              "\"ShowLanguageSelection\",\"false\"\n"));
    TallyvoxSettings earlier; // as a start reads that working folder
    QCOMPARE(earlier.languageOfAnEarlierVersion(), QStringLiteral("Portuguese"));
    chooser.reset(new SelectLanguage(qApp, rig->store.get(), &earlier, &rig->variables, nullptr));
    chooser->setVisible(true);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    // Taken over once: the folder's file now says it holds a copy.
    QVERIFY(rig->folder.read(QStringLiteral("Resources/global_config.csv")).contains("\"LanguageOwner\",\"user\""));
    chooser.reset();
    QLocale::setDefault(QLocale::c());

    TempWorkingFolder fresh;
    QSettings store(rig->store->fileName(), QSettings::IniFormat);
    TallyvoxSettings settings;
    chooser.reset(new SelectLanguage(qApp, &store, &settings, &rig->variables, nullptr));
    chooser->setVisible(true);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));

    // The user's later choice wins over what a working folder still says.
    chooser->setupLocale(QStringLiteral("English"));
    store.setValue(QStringLiteral("interfaceLanguage"), QStringLiteral("English"));
    SelectLanguage later(qApp, &store, &earlier, &rig->variables, nullptr);
    later.setVisible(true);
    QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
    QCOMPARE(earlier.getLanguage(), QStringLiteral("English"));
    chooser.reset(new SelectLanguage(qApp, rig->store.get(), rig->settings.get(), &rig->variables, nullptr));
}

// A second start beside a first that takes the folder's language over (in
// another process: it writes the user's store, then marks the folder's copy
// as taken) had read the store before that: it still speaks the language.
void TestSelectLanguage::startBesideATakeOverSpeaksTheFoldersLanguage()
{
    const QString path = rig->folder.filePath(QStringLiteral("beside.ini"));
    QVERIFY(rig->folder.write(QStringLiteral("beside.ini"), "[General]\nlanguage=build3\n"));
    QSettings beside(path, QSettings::IniFormat);
    QCOMPARE(beside.value(QStringLiteral("interfaceLanguage")).toString(), QString());
    QVERIFY(rig->folder.write(QStringLiteral("beside.ini"),
                              "[General]\nlanguage=build3\ninterfaceLanguage=Portuguese\nshowLanguageSelection=false\n"));
    QVERIFY(rig->folder.write(QStringLiteral("Resources/global_config.csv"),
                              "\"Language\",\"Portuguese\"\n\"ShowLanguageSelection\",\"false\"\n"
                              "\"LanguageOwner\",\"user\"\n"));
    SelectLanguage refused(qApp, &beside, nullptr, &rig->variables, nullptr);
    refused.applyStoredLanguage();
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
}

// The chooser is read before any language is applied: it speaks the language
// selected in its list, which is the stored one when it asks again.
void TestSelectLanguage::languageOfAWorkingFolderIsNotAnotherUsers_data()
{
    QTest::addColumn<QString>("writer");     // of the working folder's language
    QTest::addColumn<QString>("ownLanguage"); // in this user's store, or empty
    QTest::addColumn<bool>("takenOver");
    QTest::newRow("another user's choice, new user") << "this version's chooser" << "" << false;
    QTest::newRow("own choice, the user's file deleted") << "this version's chooser" << "" << false;
    QTest::newRow("the settings window's copy, new user") << "this version's settings window" << "" << false;
    QTest::newRow("an earlier version's, new user") << "an earlier version" << "" << true;
    QTest::newRow("an earlier version's, own choice made") << "an earlier version" << "English" << false;
}

// Where the working folder's language came from decides whether a user
// without a language of his own starts in it: only an earlier version's,
// which kept the choice there, is taken over, and only once.
void TestSelectLanguage::languageOfAWorkingFolderIsNotAnotherUsers()
{
    QFETCH(QString, writer);
    QFETCH(QString, ownLanguage);
    QFETCH(bool, takenOver);
    // Whatever fails, the chooser over the stores and settings of this
    // function goes before they do.
    struct Restore {
        TestSelectLanguage *test;
        ~Restore()
        {
            test->chooser.reset(new SelectLanguage(qApp, test->rig->store.get(), test->rig->settings.get(),
                                                   &test->rig->variables, nullptr));
        }
    } restore{this};
    // The folder's language is the one the system would not preselect.
    const QString system = SelectLanguage::languageForLocale(QLocale::system().name());
    const QString folders = system == SelectLanguage::Portuguese ? SelectLanguage::English : SelectLanguage::Portuguese;
    if (writer == QLatin1String("an earlier version")) {
        QVERIFY(rig->folder.write(QStringLiteral("Resources/global_config.csv"),
                                  "\"Language\",\"" + folders.toUtf8() + "\"\n\"ShowLanguageSelection\",\"false\"\n"));
    } else {
        // The first user chose here with this version.
        QSettings first(rig->folder.filePath(QStringLiteral("first.ini")), QSettings::IniFormat);
        TallyvoxSettings settings;
        SelectLanguage chooserOfFirst(qApp, &first, &settings, &rig->variables, nullptr);
        chooserOfFirst.setVisible(true);
        chooserOfFirst.choose(folders);
        chooserOfFirst.clickOkButton();
        if (writer == QLatin1String("this version's settings window")) {
            settings.setLanguage(folders);
            chooserOfFirst.storeLanguageSettings();
        }
        QVERIFY(storedLanguage().isEmpty());
    }
    chooser.reset();
    QLocale::setDefault(QLocale::c());

    // Another user (or the first, his file deleted) starts in that folder.
    const QString path = rig->folder.filePath(QStringLiteral("second.ini"));
    auto secondStore = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (!ownLanguage.isEmpty())
        secondStore->setValue(QStringLiteral("interfaceLanguage"), ownLanguage);
    TallyvoxSettings settings;
    chooser.reset(new SelectLanguage(qApp, secondStore.get(), &settings, &rig->variables, nullptr));
    chooser->setVisible(true);
    QVERIFY(chooser->isVisible()); // a build this user never answered
    const QString expected = takenOver ? folders : ownLanguage.isEmpty() ? system : ownLanguage;
    QCOMPARE(chooser->currentChoice(), expected);
    QCOMPARE(secondStore->value(QStringLiteral("interfaceLanguage")).toString(),
             takenOver ? folders : ownLanguage);
    chooser->close();
    chooser.reset();

    // Once: a third user finds the folder's language a copy (an earlier
    // version's nobody took over yet is still there to take).
    if (writer == QLatin1String("an earlier version") && !takenOver)
        return;
    QSettings third(rig->folder.filePath(QStringLiteral("third.ini")), QSettings::IniFormat);
    TallyvoxSettings thirdSettings;
    chooser.reset(new SelectLanguage(qApp, &third, &thirdSettings, &rig->variables, nullptr));
    chooser->setVisible(true);
    QCOMPARE(chooser->currentChoice(), system);
    QVERIFY(!third.contains(QStringLiteral("interfaceLanguage")));
    chooser->close();
}

// The list opens on the language of the system's messages: the locale named
// by LC_ALL, else LC_MESSAGES, else LANG, unless the first language of
// LANGUAGE names another (LC_NUMERIC, the numbers' locale, has no say).
// Portuguese on a Brazilian system. Run under several environments by ctest.
void TestSelectLanguage::listPreselectsTheSystemsLanguage()
{
    QByteArray locale = qgetenv("LC_ALL");
    if (locale.isEmpty())
        locale = qgetenv("LC_MESSAGES");
    if (locale.isEmpty())
        locale = qgetenv("LANG");
    const QByteArray language = qgetenv("LANGUAGE").split(':').first();
    if (!locale.isEmpty() && locale != "C" && locale != "POSIX" && !language.isEmpty()
        && ((language.size() > locale.size() && language.startsWith(locale)) || !locale.startsWith(language)))
        locale = language;
    const QString expected = locale.startsWith("pt_BR") ? SelectLanguage::Portuguese : SelectLanguage::English;
    chooser->setVisible(true);
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->currentChoice(), expected);
    chooser->close();
}

void TestSelectLanguage::chooserSpeaksTheLanguageSelectedInIt()
{
    rig->store->setValue(QStringLiteral("interfaceLanguage"), QStringLiteral("Portuguese"));
    rig->store->setValue(QStringLiteral("language"), QStringLiteral("build3")); // asked for another build
    chooser.reset(new SelectLanguage(qApp, rig->store.get(), rig->settings.get(), &rig->variables, nullptr));
    auto *label = chooser->findChild<QLabel *>(QStringLiteral("label"));
    auto *list = chooser->findChild<QComboBox *>(QStringLiteral("selectLanguage"));
    QVERIFY(label && list);
    chooser->setVisible(true);
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->currentChoice(), QStringLiteral("Portuguese"));
    QCOMPARE(label->text(), QStringLiteral("Selecione o idioma:"));
    QCOMPARE(list->currentText(), QStringLiteral("Português"));
    // The window behind it speaks the stored language already.
    QCOMPARE(QCoreApplication::translate("MainWindow", "Enable Fixed Frequency"), QStringLiteral("Ativar frequência fixa"));

    chooser->choose(QStringLiteral("English"));
    QCOMPARE(label->text(), QStringLiteral("Select Language:"));
    QCOMPARE(chooser->findChild<QPushButton *>(QStringLiteral("OkButton"))->text(), QStringLiteral("OK"));
    chooser->clickOkButton();
    QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
    QCOMPARE(rig->store->value(QStringLiteral("interfaceLanguage")).toString(), QStringLiteral("English"));
}

// Qt's reason for a refused certificate goes into the panel's Portuguese
// sentence: it is Portuguese too, in the words of the system's Qt catalogue.
void TestSelectLanguage::certificateReasonsInPortuguese()
{
    applyPortuguese();
    QCOMPARE(QSslError(QSslError::CertificateExpired).errorString(), QStringLiteral("O certificado expirou"));
    QCOMPARE(QSslError(QSslError::HostNameMismatch).errorString(),
             QStringLiteral("O nome da máquina não correspondeu a nenhuma das máquinas válidas para este certificado"));
    const QString status = MainWindow::statusDisplay(MainWindow::StatusServerRefused,
                                                     QSslError(QSslError::SelfSignedCertificate).errorString())
                               .text;
    QVERIFY2(status.contains(QStringLiteral("auto-assinado")), qPrintable(status));
}

// Qt's own dialogs, as roster import, exports and reports open them, read
// Portuguese from the system's Qt catalogue.
void TestSelectLanguage::qtDialogsSpeakPortuguese()
{
    applyPortuguese();
    QFileDialog files(nullptr, QStringLiteral("x"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(files.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Procurar em:"));
    QCOMPARE(files.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(),
             QStringLiteral("&Nome do arquivo:"));
    QCOMPARE(files.findChild<QLabel *>(QStringLiteral("fileTypeLabel"))->text(), QStringLiteral("Arquivos do tipo:"));
    auto *list = files.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(list && list->model());
    QCOMPARE(list->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data de modificação"));

    QProgressDialog progress;
    QList<QPushButton *> buttons = progress.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("Cancelar"));

    QMessageBox box(QMessageBox::Question, QStringLiteral("x"), QStringLiteral("x"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

// The name in the title bar, the File menu and About is read when the
// language is applied, not once before any catalogue is installed.
void TestSelectLanguage::applicationNameFollowsTheLanguage()
{
    TallyvoxVariables variables;
    AboutApp about(&variables);
    applyPortuguese();
    QCOMPARE(variables.appTitle, QStringLiteral("Utilitário de firmware Tallyvox"));
    QCOMPARE(about.windowTitle(), variables.appTitle);
    QVERIFY2(rig->window->windowTitle().startsWith(variables.appTitle), qPrintable(rig->window->windowTitle()));
    chooser->choose(QStringLiteral("English"));
    chooser->setupLocaleFromUI();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(variables.appTitle, QStringLiteral("Tallyvox Base Firmware Utility"));
    QCOMPARE(about.windowTitle(), variables.appTitle);
}

// A language change redraws the form; the base's figures, the status and
// the File menu must come back in the new language, not the placeholders.
void TestSelectLanguage::languageChangeKeepsTheBasesFigures()
{
    Ui_MainWindow *ui = rig->window->form();
    rig->controller->remoteBaseConnected();
    rig->window->setScanStatus(MainWindow::ScanStandby);
    rig->window->usbBaseFirmwareVersionReceived(4, 2);
    rig->window->usbBaseCurrentFrequencyReceived(0x21, 0x42);
    rig->window->updateBaseStatus(MainWindow::StatusUpToDate);
    applyPortuguese();
    QCOMPARE(ui->firmwareVersion->text(), QStringLiteral("Versão do firmware da base Tallyvox 4.02"));
    QCOMPARE(ui->baseFrequency->text(), QStringLiteral("Frequência atual da base: AB"));
    QCOMPARE(ui->baseStatus->text(), QStringLiteral("Firmware da base atualizado."));
    QStringList menu;
    for (QAction *action : ui->menuFile->actions())
        menu << action->text();
    QCOMPARE(menu, QStringList({"Sobre o Utilitário de firmware Tallyvox", "Fechar"}));
    QCOMPARE(ui->updateFirmware->text(), QStringLiteral("Atualizar firmware"));

    // The failed download of the server's firmware, its sentence ending
    // with the support link.
    rig->window->updateBaseStatus(MainWindow::StatusDownloadFailed);
    QCOMPARE(ui->baseStatus->text(),
             QStringLiteral("Não foi possível atualizar o firmware da base. <br>Verifique sua conexão e tente novamente. "
                            "<br>Se os problemas continuarem, entre em contato com o "
                            "<a href='http://support.tallyvox.com' style='color: red'>suporte Tallyvox.</a>"));
}

namespace {

// Whatever a test does to the chooser, the one of the rig is back for cleanup.
struct RigChooser
{
    std::unique_ptr<SelectLanguage> &chooser;
    MainWindowRig &rig;
    ~RigChooser()
    {
        chooser.reset(new SelectLanguage(qApp, rig.store.get(), rig.settings.get(), &rig.variables, nullptr));
    }
};

// The language the system would not preselect: a test that sees it knows it
// came from somewhere else.
QString notTheSystems()
{
    return SelectLanguage::languageForLocale(QLocale::system().name()) == SelectLanguage::Portuguese
               ? SelectLanguage::English
               : SelectLanguage::Portuguese;
}

} // namespace

// Two users of one working folder, each with a store of his own: opening a
// course, the General page and its start-up question leave each his own
// language; the folder's copy (the last one written) is nobody's.
void TestSelectLanguage::twoUsersOfOneWorkingFolderKeepTheirLanguages()
{
    RigChooser restore{chooser, *rig};
    chooser.reset();
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    const QString course = rig->coursePath(QStringLiteral("Math"));
    const QString bobsFile = rig->folder.filePath(QStringLiteral("bob.ini"));
    const QString anasFile = rig->folder.filePath(QStringLiteral("ana.ini"));
    // First starts: Bob chooses English, then Ana Portuguese.
    for (const auto &user : {qMakePair(bobsFile, SelectLanguage::English),
                             qMakePair(anasFile, SelectLanguage::Portuguese)}) {
        QSettings store(user.first, QSettings::IniFormat);
        TallyvoxSettings settings;
        SelectLanguage first(qApp, &store, &settings, &rig->variables, nullptr);
        first.setVisible(true);
        QVERIFY(first.isVisible());
        first.choose(user.second);
        first.clickOkButton();
    }
    QVERIFY(rig->folder.read(QStringLiteral("Resources/global_config.csv")).contains("\"Language\",\"Portuguese\""));
    QLocale::setDefault(QLocale::c());

    // Bob's next start: his language, also once a course is open, in the
    // General page too; he asks for the chooser at every start.
    {
        QSettings store(bobsFile, QSettings::IniFormat);
        TallyvoxSettings settings;
        SelectLanguage bobs(qApp, &store, &settings, &rig->variables, nullptr);
        bobs.setVisible(true);
        QVERIFY(!bobs.isVisible());
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        settings.setCurrentCoursePath(course);
        QCOMPARE(settings.getLanguage(), SelectLanguage::English);
        GeneralPage page(&settings, nullptr, nullptr, &bobs, nullptr);
        page.retrieveSettings();
        QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("selectLanguage"))->currentData().toString(),
                 SelectLanguage::English);
        auto *ask = page.findChild<QCheckBox *>(QStringLiteral("showLanguageSelection"));
        QVERIFY(ask && !ask->isChecked());
        ask->click();
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
    }
    QSettings bobsStore(bobsFile, QSettings::IniFormat);
    QCOMPARE(bobsStore.value(QStringLiteral("interfaceLanguage")).toString(), SelectLanguage::English);
    QCOMPARE(bobsStore.value(QStringLiteral("showLanguageSelection")).toBool(), true);
    QLocale::setDefault(QLocale::c());

    // Ana's next start: her language, and not asked, whatever Bob ticked.
    QSettings anasStore(anasFile, QSettings::IniFormat);
    TallyvoxSettings settings;
    SelectLanguage anas(qApp, &anasStore, &settings, &rig->variables, nullptr);
    QSignalSpy closed(&anas, &SelectLanguage::closed);
    anas.setVisible(true);
    QVERIFY(!anas.isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    settings.setCurrentCoursePath(course);
    QCOMPARE(settings.getLanguage(), SelectLanguage::Portuguese);
    QCOMPARE(anasStore.value(QStringLiteral("interfaceLanguage")).toString(), SelectLanguage::Portuguese);
    QVERIFY(!anasStore.value(QStringLiteral("showLanguageSelection")).toBool());
}

void TestSelectLanguage::chooserClosedWithItsButtonAppliesWhatItShowed_data()
{
    QTest::addColumn<QString>("stored"); // the user's language before, or empty
    QTest::addColumn<QString>("shown");  // selected in the chooser when it is closed
    QTest::newRow("first start, Portuguese shown") << "" << "Portuguese";
    QTest::newRow("first start, English shown") << "" << "English";
    QTest::newRow("asked every start, switched") << "Portuguese" << "English";
}

// Closed with the window's button, the chooser leaves the start window in
// the language it showed, for this run: nothing is stored, and the next
// start asks again.
void TestSelectLanguage::chooserClosedWithItsButtonAppliesWhatItShowed()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    if (!stored.isEmpty()) {
        rig->store->setValue(QStringLiteral("interfaceLanguage"), stored);
        rig->store->setValue(QStringLiteral("showLanguageSelection"), true);
        rig->store->setValue(QStringLiteral("language"), QStringLiteral("build4"));
        chooser.reset(new SelectLanguage(qApp, rig->store.get(), rig->settings.get(), &rig->variables, nullptr));
    }
    QSignalSpy closed(chooser.get(), &SelectLanguage::closed);
    chooser->setVisible(true);
    QVERIFY(chooser->isVisible());
    chooser->choose(shown);
    chooser->close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!chooser->isVisible());
    const bool portuguese = shown == SelectLanguage::Portuguese;
    QCOMPARE(QLocale().name(), portuguese ? QStringLiteral("pt_BR") : QStringLiteral("en_US"));
    QCOMPARE(QCoreApplication::translate("MainWindow", "Enable Fixed Frequency"),
             portuguese ? QStringLiteral("Ativar frequência fixa") : QStringLiteral("Enable Fixed Frequency"));
    // The settings window shows the language in use.
    QCOMPARE(rig->settings->getLanguage(), shown);
    QCOMPARE(rig->store->value(QStringLiteral("interfaceLanguage")).toString(), stored);
    QCOMPARE(chooser->thisBuildFirstTimeLaunched(), stored.isEmpty());
}

// An earlier version's language in a working folder whose settings file
// cannot be written again: no user takes it over, since the file could never
// say that it was taken (each new user would take it again).
void TestSelectLanguage::earlierVersionsFileThatCannotBeMarkedIsNotTakenOver()
{
    if (::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser");
    RigChooser restore{chooser, *rig};
    chooser.reset();
    const QByteArray earlier = "\"Language\",\"" + notTheSystems().toUtf8() + "\"\n\"ShowLanguageSelection\",\"false\"\n";
    QVERIFY(rig->folder.write(QStringLiteral("Resources/global_config.csv"), earlier));
    const QString resources = rig->folder.filePath(QStringLiteral("Resources"));
    QVERIFY(QFile::setPermissions(resources, QFile::ReadOwner | QFile::ExeOwner));
    const auto writable = qScopeGuard([resources] {
        QFile::setPermissions(resources, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    for (const QString &user : {QStringLiteral("first.ini"), QStringLiteral("second.ini")}) {
        QSettings store(rig->folder.filePath(user), QSettings::IniFormat);
        TallyvoxSettings settings;
        QCOMPARE(settings.languageOfAnEarlierVersion(), notTheSystems());
        SelectLanguage start(qApp, &store, &settings, &rig->variables, nullptr);
        start.setVisible(true);
        QVERIFY(start.isVisible()); // a build this user never answered
        QCOMPARE(start.currentChoice(), SelectLanguage::languageForLocale(QLocale::system().name()));
        QVERIFY2(!store.contains(QStringLiteral("interfaceLanguage")), qPrintable(user));
        QCOMPARE(settings.getLanguage(), QString());
    }
    QCOMPARE(rig->folder.read(QStringLiteral("Resources/global_config.csv")), earlier);
}

// A user whose home cannot be written keeps nothing of his own between
// starts: the chooser, asking again, proposes the language he chose last in
// this working folder rather than the system's.
void TestSelectLanguage::withoutAWritableStoreTheChooserProposesTheFoldersLanguage()
{
    ScriptedPrompt prompt;
    RigChooser restore{chooser, *rig};
    chooser.reset();
    const QString path = rig->folder.filePath(QStringLiteral("unwritable.ini"));
    QVERIFY(QDir().mkpath(path)); // no write there succeeds, whoever runs the test
    {
        QSettings store(path, QSettings::IniFormat);
        TallyvoxSettings settings;
        SelectLanguage first(qApp, &store, &settings, &rig->variables, nullptr);
        first.setVisible(true);
        first.choose(notTheSystems());
        first.clickOkButton();
        QCOMPARE(prompt.asked().size(), 1); // could not be stored
    }
    QLocale::setDefault(QLocale::c());
    QSettings store(path, QSettings::IniFormat);
    TallyvoxSettings settings;
    SelectLanguage next(qApp, &store, &settings, &rig->variables, nullptr);
    next.setVisible(true);
    QVERIFY(next.isVisible());
    QCOMPARE(next.currentChoice(), notTheSystems());
    // Its own lines speak it.
    QCOMPARE(next.findChild<QLabel *>(QStringLiteral("label"))->text(),
             notTheSystems() == SelectLanguage::Portuguese ? QStringLiteral("Selecione o idioma:")
                                                           : QStringLiteral("Select Language:"));
}

// The settings window's language change in a working folder the user cannot
// write (another user's): the user's own store holds the language and the next
// start uses it, so no box says it was not stored. A store that cannot be
// written still says so.
void TestSelectLanguage::languageChangedInAnotherUsersFolderIsStoredWithoutABox()
{
    ScriptedPrompt prompt;
    RigChooser restore{chooser, *rig};
    chooser.reset();
    // No write of the folder's settings file succeeds, whoever runs the test.
    QFile::remove(rig->folder.filePath(QStringLiteral("Resources/global_config.csv")));
    QVERIFY(QDir().mkpath(rig->folder.filePath(QStringLiteral("Resources/global_config.csv"))));
    {
        QSettings store(rig->folder.filePath(QStringLiteral("own.ini")), QSettings::IniFormat);
        TallyvoxSettings settings;
        SelectLanguage language(qApp, &store, &settings, &rig->variables, nullptr);
        settings.setLanguage(notTheSystems());
        language.storeLanguageSettings();
        QCOMPARE(prompt.texts(), QStringList());
    }
    QSettings reread(rig->folder.filePath(QStringLiteral("own.ini")), QSettings::IniFormat);
    QCOMPARE(reread.value(QStringLiteral("interfaceLanguage")).toString(), notTheSystems());

    const QString unwritable = rig->folder.filePath(QStringLiteral("unwritable.ini"));
    QVERIFY(QDir().mkpath(unwritable));
    QSettings store(unwritable, QSettings::IniFormat);
    TallyvoxSettings settings;
    SelectLanguage language(qApp, &store, &settings, &rig->variables, nullptr);
    settings.setLanguage(notTheSystems());
    language.storeLanguageSettings();
    QCOMPARE(prompt.asked().size(), 1);
}

QTEST_MAIN(TestSelectLanguage)
#include "tst_selectlanguage.moc"
