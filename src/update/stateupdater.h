#pragma once

#include <QState>

class FirmwareServer;
class TallyvoxVariables;
class UpdaterGUI;

// The update window in front. The machine makes the window visible on entry;
// the state asks the update server for the update information and hands the
// document to the window, or an empty answer when the request failed (an
// error status, no connection, a refused certificate, which it names). An answer arriving after the state was left
// is dropped. Main thread only.
class StateUpdater : public QState
{
    Q_OBJECT
public:
    static constexpr int RequestTimeoutMs = 60000;

    // Neither pointer is owned; window may be null in tests.
    StateUpdater(UpdaterGUI *window, TallyvoxVariables *variables, QState *parent = nullptr);

    // Scheme, host and path of the update server; tests point it at a local one.
    void setServerBase(const QString &base);

signals:
    // What the window received: the document, or empty after a failure;
    // refusal tells why the server's certificate was refused, if it was.
    void informationDelivered(const QByteArray &answer, const QString &refusal);

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private:
    void deliver(const QByteArray &answer, const QString &refusal = QString());

    UpdaterGUI *m_window;
    FirmwareServer *m_server;
    bool m_waiting = false;
};
