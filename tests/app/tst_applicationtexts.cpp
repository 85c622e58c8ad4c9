// The application's windows and boxes as main.cpp builds them, in its order
// (its own code, compiled here without its main function), read in Portuguese:
// a window made before the language is applied and never made again, or a
// box that speaks before it, still holds English. Each start runs in a process
// of its own, as the application does, with a user store of its own.
#include "compositionroot.h"

#include "app/actionlist.h"
#include "app/startup.h"
#include "app/windowlibraries.h"
#include "foundation/iuserprompt.h"
#include "foundation/tallyvoxvariables.h"
#include "mainwindow/selectlanguage.h"
#include "settings/languagestore.h"
#include "support/recordingsendkeys.h"
#include "support/widgettexts.h"
#include "update/updatedownloadmanager.h"
#include "update/updatergui.h"
#include "update/updaterlinux.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <QtTest>

#include <cstdio>

// Outside any namespace, as the resource's registration must be.
static void registerCatalogues()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

const char *const kStartVariable = "TALLYVOX_TEXTS_START";

// Invisible marks around every text the Portuguese catalogues gave.
const QChar kOpen(0x2063);
const QChar kClose(0x2064);

// Kept above the application's catalogues: a text they translate comes back
// marked, anything else (English they never saw, or English shown without
// asking them) unmarked.
class MarkingTranslator : public QTranslator
{
public:
    bool load()
    {
        const QString qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
        return m_qt.load(QStringLiteral("qtbase_pt_BR"), qtFolder)
               && m_app.load(QStringLiteral("TallyvoxLite_pt_BR"), QStringLiteral(":/translations/"));
    }
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        if (!m_marking)
            return QString();
        for (const QTranslator *catalogue : {&m_app, &m_qt}) {
            const QString text = catalogue->translate(context, source, disambiguation, n);
            if (!text.isNull())
                return kOpen + text + kClose;
        }
        return QString();
    }
    // On top (again, after the application swapped its own catalogues),
    // marking only while the application's catalogues speak Portuguese.
    void restack()
    {
        QCoreApplication::removeTranslator(this);
        static const char *const probe = "Tallyvox Base Firmware Utility";
        m_marking = QCoreApplication::translate("TallyvoxVariables", probe) != QLatin1String(probe);
        QCoreApplication::installTranslator(this);
    }

private:
    bool m_marking = false;
    QTranslator m_app;
    QTranslator m_qt;
};

// The parts of a text outside the marks that hold a letter, line by line.
QStringList unmarkedParts(const QString &text)
{
    QStringList parts;
    QString part;
    int depth = 0;
    for (const QChar c : text) {
        if (c == kOpen) {
            if (depth++ == 0)
                parts << part;
            part.clear();
        } else if (c == kClose) {
            depth = qMax(0, depth - 1);
            part.clear();
        } else if (depth == 0) {
            part += c;
        }
    }
    parts << part;
    QStringList withWords;
    for (const QString &p : qAsConst(parts)) {
        for (const QString &line : p.split(QLatin1Char('\n'))) {
            if (std::any_of(line.begin(), line.end(), [](QChar c) { return c.isLetter(); }))
                withWords << line.trimmed();
        }
    }
    return withWords;
}

// What reads the same in every language: the program's and products' names,
// each language by its own name, versions.
bool sameInEveryLanguage(const QString &part)
{
    static const QRegularExpression same(QStringLiteral(
        "^(Tallyvox|Mobivox|Ledgero|English|Portugu\u00eas|v?\\d+(\\.\\d+)+|[A-J]|www\\.tallyvox\\.com)$"));
    return same.match(part).hasMatch();
}

QString withoutMarks(QString text)
{
    return text.remove(kOpen).remove(kClose);
}

// Records what a text held outside the catalogues' Portuguese.
class Findings
{
public:
    explicit Findings(const QString &data)
        : m_data(data)
    {
    }

    void judge(const QString &kind, const QString &text, const QString &where)
    {
        QString shown = text;
        if (!m_data.isEmpty())
            shown.replace(m_data, QString());
        QStringList english;
        for (const QString &part : unmarkedParts(shown)) {
            if (!sameInEveryLanguage(part))
                english << part;
        }
        if (!english.isEmpty())
            m_lines << QStringLiteral("%1 \"%2\" in %3: not translated (%4)")
                           .arg(kind, withoutMarks(text), withoutMarks(where), english.join(QStringLiteral(" | ")));
    }

    void walkWindows()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QSplashScreen *>(window))
                continue;
            ++m_windows;
            for (const WidgetText &text : visibleTexts(window))
                judge(text.kind, text.text, text.where);
        }
    }

    int windows() const { return m_windows; }
    const QStringList &lines() const { return m_lines; }

private:
    QString m_data;
    QStringList m_lines;
    int m_windows = 0;
};

// Every box asked for is read as it is asked; the first one ends the start
// (a box that ends the program ends it anyway).
class JudgingPrompt : public IUserPrompt
{
public:
    explicit JudgingPrompt(Findings *findings)
        : m_findings(findings)
    {
    }
    int ask(Icon, const QString &title, const QString &text, int, int defaultButton) override
    {
        const QString where = QStringLiteral("box \"%1\"").arg(title);
        m_findings->judge(QStringLiteral("box title"), title, where);
        m_findings->judge(QStringLiteral("box text"), QTextDocumentFragment::fromHtml(text).toPlainText(), where);
        std::printf("box: %s\n", qUtf8Printable(withoutMarks(title)));
        for (const QString &line : m_findings->lines())
            std::printf("%s\n", qUtf8Printable(line));
        std::fflush(stdout);
        std::_Exit(m_findings->lines().isEmpty() ? 10 : 11);
        return defaultButton;
    }

private:
    Findings *m_findings;
};

// One start, in this process: "stored" (the user chose Portuguese at an
// earlier start), "unwritable" (the same in a working folder where no folder
// can be made), "chosen" (a first start, Portuguese chosen in the chooser
// once every window is built).
int runStart(const QString &start)
{
    registerCatalogues();
    QTemporaryDir working;
    if (!working.isValid())
        return 3;
    if (start == QLatin1String("unwritable")) {
        // A file where the course folders go: not even root can make them.
        QFile blocked(working.filePath(QStringLiteral("Classes")));
        if (!blocked.open(QIODevice::WriteOnly))
            return 3;
    }
    Startup::enterWorkingFolder(working.path());
    Findings findings(QDir(working.path()).absolutePath());
    JudgingPrompt prompt(&findings);
    UserPrompt::setInstance(&prompt);
    MarkingTranslator marker;
    if (!marker.load())
        return 3;

    // As main builds them, in its order.
    auto *variables = new TallyvoxVariables(qApp);
    auto *store = new QSettings(variables->organisationKey, variables->appKey);
    if (start != QLatin1String("chosen")) {
        store->setValue(LanguageStore::LanguageKey, SelectLanguage::Portuguese);
        store->setValue(LanguageStore::MarkerKey, QStringLiteral("build") + variables->buildNumber);
        store->sync();
    }
    SelectLanguage *language = makeLanguage(qApp, store, variables, nullptr);
    marker.restack();
    auto *actions = new ActionList(variables);
    auto *updater = new UpdaterLinux(actions, variables, qApp);
    auto *updateDownloads = new UpdateDownloadManager(updater, variables);
    auto *updaterGui = new UpdaterGUI(updater, updateDownloads, variables);
    RecordingSendKeys keys;
    ApplicationInputs inputs;
    inputs.application = qApp;
    inputs.variables = variables;
    inputs.actions = actions;
    inputs.store = store;
    inputs.language = language;
    inputs.updaterGui = updaterGui;
    inputs.sendKeys = &keys;
    WindowLibraries libraries(working.filePath(QStringLiteral("lib")));
    inputs.libraries = &libraries;
    buildApplication(inputs);

    if (start == QLatin1String("chosen")) {
        // The chooser as the state machine's start shows it, answered.
        language->setVisible(true);
        if (!language->isVisible())
            return 4;
        language->choose(SelectLanguage::Portuguese);
        language->clickOkButton();
    }
    marker.restack();
    // Each window takes the language change posted to it; the event loop
    // itself (the machine's start, the bases) is not run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    findings.walkWindows();
    std::printf("windows: %d\n", findings.windows());
    for (const QString &line : findings.lines())
        std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
    // The built objects live until the process ends, as in the application.
    std::_Exit(findings.lines().isEmpty() ? 0 : 1);
    return 0;
}

} // namespace

class TestApplicationTexts : public QObject
{
    Q_OBJECT
private slots:
    void everyWindowSpeaksThePortugueseOfTheStart_data();
    void everyWindowSpeaksThePortugueseOfTheStart();
};

void TestApplicationTexts::everyWindowSpeaksThePortugueseOfTheStart_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("box");
    QTest::newRow("Portuguese stored at an earlier start") << "stored" << 0 << QString();
    QTest::newRow("Portuguese chosen at the first start") << "chosen" << 0 << QString();
    // The course folders cannot be made: the disk error box ends the start.
    QTest::newRow("folder the user cannot write") << "unwritable" << 10 << QStringLiteral("Erro ao gravar no disco");
}

void TestApplicationTexts::everyWindowSpeaksThePortugueseOfTheStart()
{
    QFETCH(QString, start);
    QFETCH(int, exitCode);
    QFETCH(QString, box);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kStartVariable), start);
    // A user store of its own: nobody has chosen a language yet.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(process.waitForFinished(90000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QVERIFY2(process.exitCode() == exitCode, qPrintable(output + QStringLiteral("\n") + errors.right(2000)));
    if (box.isEmpty()) {
        // Every window main builds was read, not only a few.
        const QRegularExpressionMatch windows = QRegularExpression(QStringLiteral("windows: (\\d+)")).match(output);
        QVERIFY2(windows.hasMatch() && windows.captured(1).toInt() >= 10, qPrintable(output));
    } else {
        QVERIFY2(output.contains(QStringLiteral("box: ") + box), qPrintable(output));
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString start = QString::fromLocal8Bit(qgetenv(kStartVariable));
    if (!start.isEmpty())
        return runStart(start);
    TestApplicationTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_applicationtexts.moc"
