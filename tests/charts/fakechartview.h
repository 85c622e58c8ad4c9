#pragma once

#include "charts/ichartview.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// A web view that records what the bridge asks of it. Loads finish only when
// the test says so (finishLoad).
class FakeChartView : public QWidget, public IChartView
{
public:
    QWidget *widget() override { return this; }
    void load(const QUrl &url) override { loads << url; }
    void evaluateJavaScript(const QString &script) override { scripts << script; }
    void exposeObject(const QString &name, QObject *object) override
    {
        exposed[name] = object;
        ++exposeCount;
    }
    void setLoadFinishedHandler(std::function<void(bool)> handler) override { m_handler = std::move(handler); }

    void finishLoad(bool ok)
    {
        if (m_handler)
            m_handler(ok);
    }
    // The scripts evaluated since the last call.
    QStringList takeScripts()
    {
        const QStringList taken = scripts;
        scripts.clear();
        return taken;
    }
    QUrl lastLoad() const { return loads.isEmpty() ? QUrl() : loads.last(); }

    QList<QUrl> loads;
    QStringList scripts;
    QMap<QString, QPointer<QObject>> exposed;
    int exposeCount = 0;

private:
    std::function<void(bool)> m_handler;
};
