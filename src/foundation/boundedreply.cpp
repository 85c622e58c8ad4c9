#include "foundation/boundedreply.h"

#include "foundation/gzipinflater.h"

#include <QNetworkReply>
#include <QNetworkRequest>


constexpr qint64 BoundedReplyReader::kReadBufferBytes;

namespace {

// The reader can stop at its cap before the next piece is made.
constexpr int kPieceBytes = 64 * 1024;

} // namespace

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
    if (!m_stopped && m_inflater && m_wireSize > 0) {
        m_inflater->endInput();
        if (!inflateAvailable())
            m_undecodable = true;
    }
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
        // Anything after a complete member that starts no further one (a line
        // break, padding) is ignored, as Qt's own decoding ignored it.
        if (encoding == "gzip" || encoding == "x-gzip")
            m_inflater = std::make_unique<GzipInflater>(GzipInflater::Format::Gzip, GzipInflater::Trailer::Ignored);
        else if (encoding == "deflate")
            m_inflater = std::make_unique<GzipInflater>(GzipInflater::Format::Deflate, GzipInflater::Trailer::Ignored);
        // A length announced above the cap is refused before any byte of it.
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > m_maxBytes) {
            refuse();
            return;
        }
        if (!m_sink && !m_inflater && announced.isValid() && announced.toLongLong() > 0)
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
            continue;
        }
        m_inflater->addInput(wire);
        if (!inflateAvailable()) {
            m_undecodable = true;
            m_stopped = true;
            m_reply->abort();
        }
    }
}

bool BoundedReplyReader::inflateAvailable()
{
    QByteArray piece;
    for (;;) {
        const GzipInflater::State state = m_inflater->next(piece, kPieceBytes);
        if (state == GzipInflater::State::Damaged)
            return false;
        if (!piece.isEmpty())
            accept(piece);
        if (m_stopped || state != GzipInflater::State::Output)
            return true;
    }
}

void BoundedReplyReader::accept(const QByteArray &piece)
{
    m_bodySize += piece.size();
    if (m_bodySize > m_maxBytes) {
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
