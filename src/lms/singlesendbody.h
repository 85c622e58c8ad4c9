#pragma once

#include <QByteArray>
#include <QIODevice>

// The body of a write that must not be carried out twice, handed to Qt so
// that it goes out at most once. Qt's HTTP/1.1 channel sends a request again by
// itself when the connection closes before any byte of the answer, rewinding
// the body first; on the connection opened for the write, that close may come
// after the server carried it out. This device refuses to rewind once Qt has
// read from it, and Qt then fails the request with
// QNetworkReply::ContentReSendError instead of sending it twice. A rewind
// before the first read (a connection that failed before anything was sent)
// is allowed. Not a QBuffer: Qt copies a QBuffer's bytes and rewinds its copy.
// Read on the thread of the reply it belongs to (the main thread).
class SingleSendBody : public QIODevice
{
    Q_OBJECT
public:
    // rewindable: the body of a write that may go twice, which Qt may send
    // again; it only tells whether it was taken.
    explicit SingleSendBody(const QByteArray &bytes, QObject *parent = nullptr, bool rewindable = false);

    // Whether Qt read any byte of the body to send it.
    bool taken() const { return m_taken; }
    // How many copies of it Qt began to send (rewindable: a copy again after
    // a close before any answer, or after a challenge).
    int copies() const { return m_copies; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override;
    bool reset() override { return seek(0); }
    bool atEnd() const override { return m_offset >= m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_bytes;
    qint64 m_offset = 0;
    bool m_taken = false;
    int m_copies = 0;
    bool m_rewindable = false;
};
