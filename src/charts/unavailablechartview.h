#pragma once

#include "charts/ichartview.h"

#include <QLabel>

// Stands in for the web view when the chart library cannot be loaded: the
// chart window opens with a line saying so, and every page request is
// dropped. GUI thread only.
class UnavailableChartView : public QLabel, public IChartView
{
    Q_OBJECT
public:
    explicit UnavailableChartView(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void load(const QUrl &) override {}
    void evaluateJavaScript(const QString &) override {}
    void exposeObject(const QString &, QObject *) override {}
    void setLoadFinishedHandler(std::function<void(bool)>) override {}
};
