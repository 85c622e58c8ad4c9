/*
 * Relays TCP connections through timed queues, one for each direction. start() launches the thread
 * and waits until run() has tried to bind a port; run() then pairs each accepted client with an
 * upstream socket and joins the two by a pair of lanes. A lane stamps what it reads with a due
 * time, and its timer writes out what has come due. Sockets and lanes live on the relay's thread.
 */
#include "support/delayrelay.h"

#include "session/annotatedlocks.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <deque>

#include <sys/socket.h>

namespace {

// One direction of a relayed connection: what left one socket, held until
// its time, then written to the other; an empty piece with `end` set is the
// close.
class Lane : public QObject
{
public:
    Lane(QTcpSocket *from, QTcpSocket *to, int delayMs, std::atomic<int> *lost, QObject *parent)
        : QObject(parent), m_from(from), m_to(to), m_delayMs(delayMs), m_lost(lost)
    {
        m_clock.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Lane::flush);
        connect(from, &QTcpSocket::readyRead, this, [this] { take(); });
        // Bytes still unread at the close are queued first, so the end marker comes behind them
        // and the far side gets them before its close.
        connect(from, &QTcpSocket::disconnected, this, [this] {
            take();
            push(QByteArray(), true);
        });
    }

    void take()
    {
        if (m_from && m_from->bytesAvailable() > 0)
            push(m_from->readAll(), false);
    }

private:
    struct Piece
    {
        qint64 due;
        QByteArray bytes;
        bool end;
    };

    void push(const QByteArray &bytes, bool end)
    {
        if (m_ended)
            return;
        m_ended = end;
        // With a delay of 50, a piece read at 120 ms is due at 170. The delay is the same for all
        // pieces, so the queue stays sorted by due time and a timer already running for the front
        // needs no restart.
        m_pieces.push_back(Piece{m_clock.elapsed() + m_delayMs, bytes, end});
        if (!m_timer.isActive())
            schedule();
    }

    void schedule()
    {
        if (m_pieces.empty())
            return;
        m_timer.start(int(qMax<qint64>(0, m_pieces.front().due - m_clock.elapsed())));
    }

    void flush()
    {
        while (!m_pieces.empty() && m_pieces.front().due <= m_clock.elapsed()) {
            const Piece piece = m_pieces.front();
            m_pieces.pop_front();
            if (!m_to)
                continue;
            if (m_to->state() == QAbstractSocket::HostLookupState || m_to->state() == QAbstractSocket::ConnectingState) {
                // The far side is not up yet: try again in a moment.
                m_pieces.push_front(piece);
                // Returning here skips schedule(), which would set 0 ms for this overdue piece and
                // spin until the connection is up.
                m_timer.start(1);
                return;
            }
            if (piece.end)
                m_to->disconnectFromHost();
            else if (m_to->state() == QAbstractSocket::ConnectedState)
                m_to->write(piece.bytes);
            else
                ++*m_lost;
        }
        schedule();
    }

    QPointer<QTcpSocket> m_from;
    QPointer<QTcpSocket> m_to;
    int m_delayMs;
    std::atomic<int> *m_lost;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::deque<Piece> m_pieces;
    bool m_ended = false;
};

} // namespace

DelayRelay::DelayRelay(quint16 targetPort, int delayMs) : m_targetPort(targetPort), m_delayMs(delayMs) {}

DelayRelay::~DelayRelay()
{
    // The event loop must end and the thread finish before the members run() uses are destroyed.
    quit();
    wait();
}

bool DelayRelay::start()
{
    QThread::start();
    // Blocks until run() has tried to listen, so m_port is settled when it is read below; 0 means
    // that listening failed.
    m_ready.acquire();
    takingOver(&m_ready);
    return m_port != 0;
}

QString DelayRelay::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

int DelayRelay::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

void DelayRelay::run()
{
    QTcpServer server;
    if (server.listen(QHostAddress::LocalHost, 0))
        m_port = server.serverPort();
    // The semaphore orders the threads, but out of the thread sanitizer's sight.
    handingOver(&m_ready);
    m_ready.release();
    if (m_port == 0)
        return;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            {
                QMutexLocker lock(&m_mutex);
                ++m_connections;
            }
            // Both sockets live until the relay ends: a test's connections are few.
            auto *upstream = new QTcpSocket(client);
            // The lanes and the upstream socket are children of the client, itself a child of the
            // server on run()'s stack, so they are destroyed on this thread when run() returns.
            new Lane(client, upstream, m_delayMs, &m_lost, client);
            new Lane(upstream, client, m_delayMs, &m_lost, client);
            // A server that refuses the connection: the client meets a reset,
            // after the network's delay, as it would meet the server's own.
            QObject::connect(upstream, &QAbstractSocket::errorOccurred, client,
                             [this, client, upstream](QAbstractSocket::SocketError) {
                                 // The reset is for a failure that leaves upstream unconnected
                                 // while the client is still up; an ordinary close travels through
                                 // the lanes.
                                 if (upstream->state() != QAbstractSocket::UnconnectedState
                                     || client->state() != QAbstractSocket::ConnectedState)
                                     return;
                                 QTimer::singleShot(m_delayMs, client, [client] {
                                     // Linger switched on with zero seconds makes the close send a
                                     // reset instead of an orderly end.
                                     const linger now{1, 0};
                                     setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now,
                                                sizeof now);
                                     client->abort();
                                 });
                             });
            upstream->connectToHost(QHostAddress::LocalHost, m_targetPort);
        }
    });
    exec();
}
