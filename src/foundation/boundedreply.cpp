#include "foundation/boundedreply.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <zlib.h>

constexpr qint64 BoundedReplyReader::kReadBufferBytes;

// Inflates a gzip or deflate body in pieces of at most kPieceBytes, so that
// the reader can stop it at the cap before the next piece is made.
class BoundedReplyReader::Inflater
{
public:
    static constexpr int kPieceBytes = 64 * 1024;
    enum class Format { Gzip, Deflate };

    explicit Inflater(Format format) : m_format(format) {}
    ~Inflater()
    {
        if (m_open)
            inflateEnd(&m_stream);
    }

    // A complete member or stream ended, and nothing after it began another.
    bool ended() const { return m_ended; }

    // False when the data does not inflate; stops early, true, when out says so.
    bool feed(const QByteArray &input, const std::function<bool(const QByteArray &)> &out)
    {
        QByteArray data = input;
        if (!m_open) {
            // "deflate" is a zlib stream by the standard, a raw one from some servers.
            m_head += data;
            if (m_format == Format::Deflate && m_head.size() < 2)
                return true;
            data = m_head;
            m_head.clear();
            int windowBits = 15 + 32;
            if (m_format == Format::Deflate) {
                const auto first = quint8(data.at(0));
                const auto second = quint8(data.at(1));
                const bool zlibHeader = (first & 0x0f) == 8 && (first * 256 + second) % 31 == 0;
                windowBits = zlibHeader ? 15 : -15;
            }
            m_stream = z_stream{};
            if (inflateInit2(&m_stream, windowBits) != Z_OK)
                return false;
            m_open = true;
        }
        if (m_ignoringRest)
            return true;
        if (m_ended && !m_next.isEmpty()) {
            data.prepend(m_next);
            m_next.clear();
        }
        m_stream.next_in = reinterpret_cast<Bytef *>(data.data());
        m_stream.avail_in = uInt(data.size());
        char piece[kPieceBytes];
        for (;;) {
            if (m_ended) {
                if (m_stream.avail_in == 0)
                    return true;
                // A gzip body may hold several members. Anything else after a
                // complete one (a line break, padding) is ignored, as Qt's own
                // decoding ignored it, and so is anything after a deflate stream.
                if (m_format != Format::Gzip) {
                    m_ignoringRest = true;
                    return true;
                }
                const auto *rest = reinterpret_cast<const char *>(m_stream.next_in);
                if (m_stream.avail_in < 2 && rest[0] == '\x1f') {
                    // Whether a member follows shows with the next byte.
                    m_next = QByteArray(rest, int(m_stream.avail_in));
                    return true;
                }
                if (rest[0] != '\x1f' || rest[1] != '\x8b') {
                    m_ignoringRest = true;
                    return true;
                }
                if (inflateReset(&m_stream) != Z_OK)
                    return false;
                m_ended = false;
            }
            m_stream.next_out = reinterpret_cast<Bytef *>(piece);
            m_stream.avail_out = kPieceBytes;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            const int produced = kPieceBytes - int(m_stream.avail_out);
            if (result == Z_STREAM_END)
                m_ended = true;
            else if (result == Z_BUF_ERROR && produced == 0)
                return true;
            else if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
            if (produced > 0 && !out(QByteArray(piece, produced)))
                return true;
            if (!m_ended && m_stream.avail_in == 0 && m_stream.avail_out != 0)
                return true;
        }
    }

private:
    Format m_format;
    z_stream m_stream{};
    bool m_open = false;
    bool m_ended = false;
    bool m_ignoringRest = false;
    QByteArray m_head;
    // A first byte after a member that may begin the next one.
    QByteArray m_next;
};

void BoundedReplyReader::prepare(QNetworkRequest &request)
{
    // Any Accept-Encoding of our own keeps Qt from inflating the body itself.
    request.setRawHeader("Accept-Encoding", "identity");
}

BoundedReplyReader::BoundedReplyReader(QNetworkReply *reply, qint64 maxBytes)
    : QObject(reply), m_reply(reply), m_maxBytes(maxBytes)
{
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QIODevice::readyRead, this, &BoundedReplyReader::readAvailable);
}

BoundedReplyReader::~BoundedReplyReader() = default;

BoundedReplyReader *BoundedReplyReader::of(QNetworkReply *reply)
{
    return reply ? reply->findChild<BoundedReplyReader *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QByteArray BoundedReplyReader::takeBody()
{
    QByteArray body;
    body.swap(m_body);
    return body;
}

void BoundedReplyReader::finish()
{
    readAvailable();
    if (!m_stopped && m_inflater && m_wireSize > 0 && !m_inflater->ended())
        m_undecodable = true;
    m_stopped = true;
}

void BoundedReplyReader::readAvailable()
{
    if (m_stopped)
        return;
    if (!m_started) {
        m_started = true;
        const QByteArray encoding =
            m_keepStored ? QByteArray() : m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (encoding == "gzip" || encoding == "x-gzip")
            m_inflater = std::make_unique<Inflater>(Inflater::Format::Gzip);
        else if (encoding == "deflate")
            m_inflater = std::make_unique<Inflater>(Inflater::Format::Deflate);
        // A length announced above the cap is refused before any byte of it.
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > m_maxBytes) {
            refuse();
            return;
        }
        if (!m_sink && !m_inflater && !m_sharedCount && announced.isValid() && announced.toLongLong() > 0)
            m_body.reserve(int(announced.toLongLong()));
    }
    while (!m_stopped && m_reply->bytesAvailable() > 0) {
        const QByteArray wire = m_reply->read(qMin(m_reply->bytesAvailable(), kReadBufferBytes));
        if (wire.isEmpty())
            break;
        m_wireSize += wire.size();
        if (m_wireSize > m_maxBytes) {
            refuse();
            return;
        }
        if (!m_inflater) {
            accept(wire);
        } else if (!m_inflater->feed(wire, [this](const QByteArray &piece) {
                       accept(piece);
                       return !m_stopped;
                   })) {
            m_undecodable = true;
            m_stopped = true;
            m_reply->abort();
        }
    }
}

void BoundedReplyReader::accept(const QByteArray &piece)
{
    m_bodySize += piece.size();
    if (m_sharedCount)
        *m_sharedCount += piece.size();
    if (m_bodySize > m_maxBytes || (m_sharedCount && *m_sharedCount > m_maxBytes)) {
        refuse();
        return;
    }
    if (m_sink)
        m_sink(piece);
    else
        m_body += piece;
}

void BoundedReplyReader::refuse()
{
    m_tooLarge = true;
    m_stopped = true;
    m_body = QByteArray();
    // Finishes the reply at once: its finished handler sees tooLarge().
    m_reply->abort();
}
