/*
 * Forwards the chart view calls to QWebView and the page's current frame, and passes each load
 * result to the stored handler, if there is one.
 */
#include "charts/webkitchartview.h"

#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

WebKitChartView::WebKitChartView(QWidget *parent) : QWebView(parent)
{
    // The pages are the application's own: no navigation menu, no plug-ins.
    setContextMenuPolicy(Qt::NoContextMenu);
    settings()->setAttribute(QWebSettings::PluginsEnabled, false);
    settings()->setAttribute(QWebSettings::JavaEnabled, false);
    connect(this, &QWebView::loadFinished, this, [this](bool ok) {
        if (m_loadFinished)
            m_loadFinished(ok);
    });
}

void WebKitChartView::load(const QUrl &url)
{
    // The qualified name is needed: a plain load(url) would call this override again without end.
    QWebView::load(url);
}

void WebKitChartView::evaluateJavaScript(const QString &script)
{
    page()->currentFrame()->evaluateJavaScript(script);
}

void WebKitChartView::exposeObject(const QString &name, QObject *object)
{
    // QtWebKit clears the window object when a new page loads, so the object must be exposed again
    // for that page.
    page()->currentFrame()->addToJavaScriptWindowObject(name, object);
}

void WebKitChartView::setLoadFinishedHandler(std::function<void(bool)> handler)
{
    m_loadFinished = std::move(handler);
}
