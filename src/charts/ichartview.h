#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;
class QWidget;

// The web view that shows a chart page, as the chart page bridge needs it.
// The real one is WebKitChartView; tests use a recording fake. GUI thread only.
class IChartView
{
public:
    virtual ~IChartView() = default;
    // The widget to place in the bridge's layout (the bridge becomes its parent).
    virtual QWidget *widget() = 0;
    // Starts loading url; returns at once.
    virtual void load(const QUrl &url) = 0;
    // Evaluates script in the page's main frame; the result and any script
    // error are dropped.
    virtual void evaluateJavaScript(const QString &script) = 0;
    // Makes object reachable from the page's scripts as window.<name>.
    virtual void exposeObject(const QString &name, QObject *object) = 0;
    // Called after each load with its success flag.
    virtual void setLoadFinishedHandler(std::function<void(bool)> handler) = 0;
};
