// Linked into the picture-taking programs: with TALLYVOX_TEXT_CHECK set to a
// file, the program runs under the Portuguese catalogues (the application's
// and Qt's own), each text they give marked as translated, and every window
// it shows is read while it is on screen, and every message box it asks for
// as it is asked. Each shown text with words outside the marks (English the
// catalogues never saw, or the test's own data) is written to that file, one
// line each, for run-text-check.py to judge. With
// TALLYVOX_PICTURE_LANGUAGE=pt_BR it runs under the same catalogues and locale
// without the marks or the reading, for the Portuguese pictures; with en_US
// under the English interface's locale, for the English ones. The programs
// themselves are unchanged: both start with the application object.
#include "foundation/iuserprompt.h"
#include "support/englishsources.h"
#include "support/picturelocale.h"
#include "support/widgettexts.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QSet>
#include <QTimer>
#include <QTranslator>

#ifdef TALLYVOX_TEXT_CHECK_PAGES
#include <QWebFrame>
#include <QWebView>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Outside any namespace, as the resource's registration must be.
static void registerCatalogues()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

#ifdef TALLYVOX_TEXT_CHECK_PAGES
// The chart page's words: its menu entries (open or not) and what the chart
// draws (axes, statistics).
QStringList pageTexts(QWidget *widget)
{
    auto *view = qobject_cast<QWebView *>(widget);
    if (!view)
        return {};
    return view->page()
        ->mainFrame()
        ->evaluateJavaScript(QStringLiteral(
            "(function () { var out = [];"
            // A page still loading has not been given its words yet.
            " if (typeof pageTexts === 'undefined' || !pageTexts.applied) return out;"
            " out.push('#page');"
            " var nodes = document.querySelectorAll('#menu a, svg text');"
            " for (var i = 0; i < nodes.length; ++i) out.push(nodes[i].textContent);"
            " return out; })()"))
        .toStringList();
}
#else
QStringList pageTexts(QWidget *)
{
    return {};
}
#endif

QLocale appliedLocale(QLocale::English, QLocale::UnitedStates);

// Invisible to a reader (default-ignorable), and no data the tests use holds
// them.
const QChar kOpen(0x2063);
const QChar kClose(0x2064);

// The catalogues the application applies for Portuguese.
struct Catalogues
{
    QTranslator app;
    QTranslator qt;
    QTranslator xmlPatterns;

    bool load()
    {
        const QString qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
        xmlPatterns.load(QStringLiteral("qtxmlpatterns_pt_BR"), qtFolder);
        return qt.load(QStringLiteral("qtbase_pt_BR"), qtFolder)
               && app.load(QStringLiteral("TallyvoxLite_pt_BR"), QStringLiteral(":/translations/"));
    }
};

// Kept above every other catalogue: a text the Portuguese catalogues translate
// comes back between the marks, any other text passes unmarked. While a
// program has put English over the Portuguese catalogues (for a picture of its
// own) it marks nothing.
class MarkingTranslator : public QTranslator
{
public:
    explicit MarkingTranslator(QObject *parent)
        : QTranslator(parent)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool load() { return m_catalogues.load(); }

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *source, const char *disambiguation,
                      int n) const override
    {
        if (!m_marking)
            return QString();
        for (const QTranslator *catalogue : {&m_catalogues.app, &m_catalogues.qt, &m_catalogues.xmlPatterns}) {
            const QString text = catalogue->translate(context, source, disambiguation, n);
            if (!text.isNull())
                return kOpen + text + kClose;
        }
        return QString();
    }

    bool marking() const { return m_marking; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            restack();
        return QTranslator::eventFilter(watched, event);
    }

private:
    // Another catalogue was installed or removed: this one goes back on top,
    // marking while the texts below are Portuguese.
    void restack()
    {
        if (m_restacking)
            return;
        m_restacking = true;
        QCoreApplication::removeTranslator(this);
        static const char *const probe = "Tallyvox Base Firmware Utility";
        m_marking = QCoreApplication::translate("TallyvoxVariables", probe) != QLatin1String(probe);
        QCoreApplication::installTranslator(this);
        m_restacking = false;
    }

    Catalogues m_catalogues;
    bool m_marking = true;
    bool m_restacking = false;
};

MarkingTranslator *marker = nullptr;

// The parts of a text outside the marks. A text cut short may have lost a
// closing mark (its span runs to the end) or an opening one (all before the
// stray closing mark was inside).
QStringList unmarkedParts(const QString &text)
{
    QStringList parts;
    QString part;
    int depth = 0;
    for (const QChar c : text) {
        if (c == kOpen) {
            if (depth++ == 0 && !part.trimmed().isEmpty())
                parts << part.trimmed();
            part.clear();
        } else if (c == kClose) {
            if (depth > 0)
                --depth;
            else
                parts.clear();
            part.clear();
        } else if (depth == 0) {
            part += c;
        }
    }
    if (depth == 0 && !part.trimmed().isEmpty())
        parts << part.trimmed();
    // Each line on its own (a header's name over its date).
    QStringList withWords;
    for (const QString &p : qAsConst(parts)) {
        for (const QString &line : p.split(QLatin1Char('\n'))) {
            if (std::any_of(line.begin(), line.end(), [](QChar c) { return c.isLetter(); }))
                withWords << line.trimmed();
        }
    }
    return withWords;
}

QString withoutMarks(QString text)
{
    return text.remove(kOpen).remove(kClose);
}

class TextCheck : public QObject
{
public:
    TextCheck(const QString &report, const EnglishSources &sources)
        : QObject(QCoreApplication::instance())
        , m_report(report)
        , m_sources(sources)
    {
        // Often enough to see every state a picture program holds for its
        // picture (they let each settle for a few hundred milliseconds).
        auto *timer = new QTimer(this);
        timer->setInterval(50);
        connect(timer, &QTimer::timeout, this, [this] { walk(); });
        timer->start();
        // A window a test shows only for a moment is read as it appears too.
        QCoreApplication::instance()->installEventFilter(this);
        UserPrompt::setWatcher([this](const IUserPrompt::Box &box) { readBox(box); });
        write(QStringLiteral("# checking, the catalogues' texts marked"));
        // What was shown before the event loop first ran (a dialog's exec).
        walk();
    }

    ~TextCheck() override { UserPrompt::setWatcher(nullptr); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
            return QObject::eventFilter(watched, event);
        // ShowToParent comes once the window's own show handling is done: a
        // test may show a window and close it again without the event loop
        // turning in between.
        if (event->type() == QEvent::ShowToParent)
            walk();
        else if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { walk(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void walk()
    {
        if (!marker->marking())
            return;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (!window->isVisible())
                continue;
            const QString name = withoutMarks(window->windowTitle()) + QLatin1Char('|') + window->metaObject()->className();
            if (!m_windows.contains(name)) {
                m_windows.insert(name);
                write(QStringLiteral("# window %1 (%2)").arg(withoutMarks(window->windowTitle()), window->metaObject()->className()));
            }
            for (const WidgetText &text : visibleTexts(window, pageTexts)) {
                if (text.kind == QLatin1String("page") && text.text == QLatin1String("#page")) {
                    if (!m_pageRead) {
                        m_pageRead = true;
                        write(QStringLiteral("# page read"));
                    }
                    continue;
                }
                judge(text.text, text.kind, withoutMarks(text.where));
            }
        }
    }

    void readBox(const IUserPrompt::Box &box)
    {
        if (!marker->marking())
            return;
        const QString where = QStringLiteral("message box \"%1\"").arg(withoutMarks(box.title));
        write(QStringLiteral("# box %1").arg(withoutMarks(box.title)));
        judge(box.title, QStringLiteral("box title"), where);
        judge(box.text, QStringLiteral("box text"), where);
        judge(box.informativeText, QStringLiteral("box informative text"), where);
        for (const IUserPrompt::BoxButton &button : box.buttons)
            judge(withoutMnemonic(button.text), QStringLiteral("box button"), where);
    }

    void judge(const QString &text, const QString &kind, const QString &where)
    {
        if (text.trimmed().isEmpty())
            return;
        if (text.contains(kOpen) && !m_markSeen) {
            m_markSeen = true;
            write(QStringLiteral("# marked text read"));
        }
        const QStringList parts = unmarkedParts(text);
        if (parts.isEmpty())
            return;
        const QString shown = withoutMarks(text);
        QJsonObject line{{QStringLiteral("kind"), kind},
                         {QStringLiteral("text"), shown},
                         {QStringLiteral("where"), where},
                         {QStringLiteral("unmarked"), QJsonArray::fromStringList(parts)}};
        // Said when it is English the catalogue holds (the catalogue's
        // translation was not asked for).
        const QString source = m_sources.sourceOf(shown);
        if (!source.isEmpty())
            line.insert(QStringLiteral("catalogue"), source);
        const QString key = kind + QLatin1Char('|') + shown + QLatin1Char('|') + where;
        if (!m_found.contains(key)) {
            m_found.insert(key);
            write(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
        }
    }

    void write(const QString &line)
    {
        QFile file(m_report);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(line.toUtf8() + '\n');
    }

    QString m_report;
    EnglishSources m_sources;
    QSet<QString> m_found;
    QSet<QString> m_windows;
    bool m_pageRead = false;
    bool m_markSeen = false;
};

// As the application applies Portuguese: the interface locale, Qt's
// catalogues from the system, the application's embedded one.
void installPortuguese(bool marked)
{
    registerCatalogues();
    appliedLocale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(appliedLocale);
    const QString qtCatalogues = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    auto *qt = new QTranslator(QCoreApplication::instance());
    auto *app = new QTranslator(QCoreApplication::instance());
    if (!qt->load(QStringLiteral("qtbase_pt_BR"), qtCatalogues)
        || !app->load(QStringLiteral("TallyvoxLite_pt_BR"), QStringLiteral(":/translations/"))) {
        std::fprintf(stderr, "text check: a Portuguese catalogue is missing\n");
        std::exit(3);
    }
    QCoreApplication::installTranslator(qt);
    QCoreApplication::installTranslator(app);
    if (marked) {
        marker = new MarkingTranslator(QCoreApplication::instance());
        if (!marker->load()) {
            std::fprintf(stderr, "text check: a Portuguese catalogue is missing\n");
            std::exit(3);
        }
        QCoreApplication::installTranslator(marker);
    }
}

void startTextCheck()
{
    const QByteArray pictureLanguage = qgetenv("TALLYVOX_PICTURE_LANGUAGE");
    const QString report = QString::fromLocal8Bit(qgetenv("TALLYVOX_TEXT_CHECK"));
    if (report.isEmpty()) {
        if (pictureLanguage.isEmpty())
            return;
        // English pictures in the English interface's forms, as the
        // application applies them, whatever the system's locale.
        if (pictureLanguage == "en_US") {
            QLocale::setDefault(appliedLocale);
            return;
        }
        if (pictureLanguage != "pt_BR") {
            std::fprintf(stderr, "pictures: no catalogues for %s\n", pictureLanguage.constData());
            std::exit(3);
        }
        installPortuguese(false);
        return;
    }
    EnglishSources sources;
    QString error;
    if (!sources.load(QStringLiteral(TALLYVOX_PORTUGUESE_CATALOGUE), &error)) {
        std::fprintf(stderr, "text check: %s\n", qPrintable(error));
        std::exit(3);
    }
    installPortuguese(true);
    // The widgets' machinery is complete once the event loop first runs.
    QTimer::singleShot(0, QCoreApplication::instance(), [report, sources] { new TextCheck(report, sources); });
}

} // namespace

QLocale pictureLocale()
{
    return appliedLocale;
}

Q_COREAPP_STARTUP_FUNCTION(startTextCheck)
