#pragma once

#include <QObject>

// Posts the keys a presentation program understands to whatever window has the
// keyboard focus, as if typed. This base class sends nothing: it is the sender
// where the platform offers no way to post keys. Main thread only.
class ISendKeys : public QObject
{
    Q_OBJECT
public:
    explicit ISendKeys(QObject *parent = nullptr) : QObject(parent) {}
    ~ISendKeys() override = default;

public slots:
    virtual void sendLeft() {}
    virtual void sendRight() {}
    virtual void sendPageUp() {}
    virtual void sendPageDown() {}
};
