// Linked into the picture-taking programs: with TALLYVOX_TEXT_CHECK set to a
// file, the program runs under the Portuguese catalogues (the application's
// and Qt's own) and every window it shows is read while it is on screen;
// each shown text that is still one of the program's English texts is
// written to that file, one line each. With TALLYVOX_PICTURE_LANGUAGE=pt_BR
// it runs under the same catalogues and locale without the reading, for the
// Portuguese pictures. The programs themselves are unchanged: both start with
// the application object.
#include "support/englishsources.h"
#include "support/widgettexts.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QSet>
#include <QTimer>
#include <QTranslator>

#ifdef TALLYVOX_TEXT_CHECK_PAGES
#include <QWebFrame>
#include <QWebView>
#endif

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
        write(QStringLiteral("# checking with %1 English texts").arg(m_sources.size()));
        // What was shown before the event loop first ran (a dialog's exec).
        walk();
    }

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
        // A program that puts an English catalogue over ours for a picture of
        // its own is not read meanwhile.
        static const char *const probe = "Tallyvox Base Firmware Utility";
        if (QCoreApplication::translate("TallyvoxVariables", probe) == QLatin1String(probe))
            return;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (!window->isVisible())
                continue;
            if (!m_windows.contains(window->windowTitle() + QLatin1Char('|') + window->metaObject()->className())) {
                m_windows.insert(window->windowTitle() + QLatin1Char('|') + window->metaObject()->className());
                write(QStringLiteral("# window %1 (%2)").arg(window->windowTitle(), window->metaObject()->className()));
            }
            for (const WidgetText &text : visibleTexts(window, pageTexts)) {
                if (text.kind == QLatin1String("page") && text.text == QLatin1String("#page")) {
                    if (!m_pageRead) {
                        m_pageRead = true;
                        write(QStringLiteral("# page read"));
                    }
                    continue;
                }
                const QString source = m_sources.sourceOf(text.text);
                if (source.isEmpty())
                    continue;
                const QString line = text.describe() + QStringLiteral(" is the English text \"%1\"").arg(source);
                if (!m_found.contains(line)) {
                    m_found.insert(line);
                    write(line);
                }
            }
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
};

// As the application applies Portuguese: the interface locale, Qt's
// catalogues from the system, the application's embedded one.
void installPortuguese()
{
    registerCatalogues();
    // As the application applies Portuguese: the interface locale, Qt's
    // catalogues from the system, the application's embedded one.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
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
}

void startTextCheck()
{
    const QByteArray pictureLanguage = qgetenv("TALLYVOX_PICTURE_LANGUAGE");
    const QString report = QString::fromLocal8Bit(qgetenv("TALLYVOX_TEXT_CHECK"));
    if (report.isEmpty()) {
        if (pictureLanguage.isEmpty())
            return;
        if (pictureLanguage != "pt_BR") {
            std::fprintf(stderr, "pictures: no catalogues for %s\n", pictureLanguage.constData());
            std::exit(3);
        }
        installPortuguese();
        return;
    }
    EnglishSources sources;
    QString error;
    if (!sources.load(QStringLiteral(TALLYVOX_PORTUGUESE_CATALOGUE), &error)) {
        std::fprintf(stderr, "text check: %s\n", qPrintable(error));
        std::exit(3);
    }
    installPortuguese();
    // The widgets' machinery is complete once the event loop first runs.
    QTimer::singleShot(0, QCoreApplication::instance(), [report, sources] { new TextCheck(report, sources); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startTextCheck)
