#pragma once

#include "platform/isendkeys.h"

#include <QString>

typedef struct _XDisplay Display;

// Sends each key as one press and one release through the XTest extension of
// the X server named by DISPLAY; the server delivers them to the focused
// window. Holds its own connection to the server for its whole life.
// Main thread only.
class SendKeysX11 : public ISendKeys
{
    Q_OBJECT
public:
    // displayName empty: the DISPLAY environment variable.
    explicit SendKeysX11(const QString &displayName = QString(), QObject *parent = nullptr);
    ~SendKeysX11() override;

    // False when the server cannot be opened or lacks XTest; the slots then
    // send nothing.
    bool isUsable() const { return m_usable; }
    QString errorString() const { return m_error; }

public slots:
    void sendLeft() override;
    void sendRight() override;
    void sendPageUp() override;
    void sendPageDown() override;

private:
    void sendKey(unsigned long keysym);

    Display *m_display = nullptr;
    bool m_usable = false;
    QString m_error;
};
