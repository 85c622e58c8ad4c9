#pragma once

#include "charts/ichartview.h"

#include <QWebView>

// The chart pages in QtWebKit. Script errors inside a page are ignored.
class WebKitChartView : public QWebView, public IChartView
{
    Q_OBJECT
public:
    explicit WebKitChartView(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override;
    void evaluateJavaScript(const QString &script) override;
    void exposeObject(const QString &name, QObject *object) override;
    void setLoadFinishedHandler(std::function<void(bool)> handler) override;

private:
    std::function<void(bool)> m_loadFinished;
};
