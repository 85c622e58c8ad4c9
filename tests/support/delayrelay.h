#pragma once

#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>

// A TCP relay on 127.0.0.1 (a free port) to a local server, as a network
// between them: every byte, and every close, reaches the other side delayMs
// after it left, in order. So a server's close of an idle connection is still
// on its way while the client sends on it, as over a real network. A
// connection the server refuses is reset, as the refusal would. Runs on a
// thread of its own, so the delay holds however busy the main thread is.
class DelayRelay : public QThread
{
    Q_OBJECT
public:
    DelayRelay(quint16 targetPort, int delayMs);
    ~DelayRelay() override;

    // False when it could not listen.
    bool start();
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/".
    QString baseUrl() const;
    // Connections the relay accepted.
    int connections() const;
    // Pieces of data that met a side already closed: sent on a connection
    // the other side had let go (a request meeting an idle close).
    int lostPieces() const { return m_lost; }

protected:
    void run() override;

private:
    quint16 m_targetPort;
    int m_delayMs;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    int m_connections = 0;
    QSemaphore m_ready;
    std::atomic<int> m_lost{0};
};
