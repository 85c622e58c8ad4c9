#pragma once

#include <QObject>

class QWidget;

// The pictures of a class session: the screen when a poll starts (the
// question) and the results chart window. The poll states and the
// class-session state call the two slots on the main thread.
class IScreenshot : public QObject
{
    Q_OBJECT
public:
    enum ShotType { Question = 0, Chart = 1 };
    Q_ENUM(ShotType)

    explicit IScreenshot(QObject *parent = nullptr) : QObject(parent) {}
    ~IScreenshot() override = default;

public slots:
    // The picture of the poll about to start: the whole screen showing window.
    virtual void takeScreenshotOnStart(QWidget *window) = 0;
    // The picture of the newest poll's chart: window itself.
    virtual void takeScreenshotChartWindow(QWidget *window) = 0;
};
