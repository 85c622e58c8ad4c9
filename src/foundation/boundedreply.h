#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class GzipInflater;
class QNetworkReply;
class QNetworkRequest;

// The one way the program reads the body of a network reply: counted as it
// arrives and stopped (the reply aborted) as soon as it passes its cap, never
// after the fact. Qt keeps at most kReadBufferBytes of it waiting, so a server
// faster than the interface thread cannot fill memory first. A request made
// through prepare() asks for an uncompressed body and so stops Qt from
// inflating one itself, where no cap reaches; a server that compresses anyway
// (gzip or deflate) is inflated here, piece by piece, and the cap counts the
// inflated bytes, as does the count of the bytes on the wire. Bytes after a
// complete gzip member that start no further member are ignored, as Qt's own
// decoding ignores them; a member cut short or damaged is undecodable.
// Lives as a child of its reply; the reply's thread only (the main thread).
class BoundedReplyReader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    // Call on every request before it is sent.
    static void prepare(QNetworkRequest &request);
    // Starts reading the reply's body as it arrives; owned by the reply.
    BoundedReplyReader(QNetworkReply *reply, qint64 maxBytes);
    ~BoundedReplyReader() override;
    // The reader of a reply, nullptr when it has none.
    static BoundedReplyReader *of(QNetworkReply *reply);

    // The body goes to the sink, piece by piece, instead of being kept.
    using Sink = std::function<void(const QByteArray &piece)>;
    void setSink(Sink sink) { m_sink = std::move(sink); }
    // A download of a file that is itself compressed (a ".tar.gz"): a
    // Content-Encoding then names how the file is stored ("x-gzip"), not a
    // compression of the transfer, so the bytes are kept as they came.
    // Call before the reply's first bytes arrive.
    void keepStoredBytes() { m_keepStored = true; }

    // Reads what is left; the reply's finished handler calls it before it
    // looks at the body.
    void finish();

    // The body passed the cap and the reply was aborted.
    bool tooLarge() const { return m_tooLarge; }
    // A compressed body that does not inflate (damaged or cut short).
    bool undecodable() const { return m_undecodable; }
    qint64 maxBytes() const { return m_maxBytes; }
    // Bytes of the body (inflated) and bytes received for it.
    qint64 bodySize() const { return m_bodySize; }
    qint64 wireSize() const { return m_wireSize; }
    // The body kept so far (none with a sink); takeBody() hands it over.
    const QByteArray &body() const { return m_body; }
    QByteArray takeBody();

private:
    void readAvailable();
    // Inflates what has come; false when it does not inflate.
    bool inflateAvailable();
    void accept(const QByteArray &piece);
    void refuse();

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    Sink m_sink;
    QByteArray m_body;
    qint64 m_bodySize = 0;
    qint64 m_wireSize = 0;
    bool m_started = false;
    bool m_stopped = false;
    bool m_tooLarge = false;
    bool m_undecodable = false;
    bool m_keepStored = false;
    std::unique_ptr<GzipInflater> m_inflater;
};
