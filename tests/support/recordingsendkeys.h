#pragma once

#include "platform/isendkeys.h"

#include <QStringList>

// A key sender that posts nothing and records each key asked for, in order:
// "Left", "Right", "PageUp", "PageDown".
class RecordingSendKeys : public ISendKeys
{
    Q_OBJECT
public:
    explicit RecordingSendKeys(QObject *parent = nullptr) : ISendKeys(parent) {}

    QStringList keys;

public slots:
    void sendLeft() override { keys << QStringLiteral("Left"); }
    void sendRight() override { keys << QStringLiteral("Right"); }
    void sendPageUp() override { keys << QStringLiteral("PageUp"); }
    void sendPageDown() override { keys << QStringLiteral("PageDown"); }
};
