#include "lms/singlesendbody.h"

#include <cstring>

SingleSendBody::SingleSendBody(const QByteArray &bytes, QObject *parent, bool rewindable)
    : QIODevice(parent), m_bytes(bytes), m_rewindable(rewindable)
{
    // Unbuffered: the offset below is the one Qt reads from.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool SingleSendBody::seek(qint64 pos)
{
    // Any move back after a read would let the body go out a second time.
    if (pos < 0 || pos > m_bytes.size() || (m_taken && !m_rewindable && pos != m_offset))
        return false;
    if (!QIODevice::seek(pos))
        return false;
    m_offset = pos;
    return true;
}

qint64 SingleSendBody::readData(char *data, qint64 maxSize)
{
    // Qt reads the body once the request's head is written: from here on the
    // server may have it.
    m_taken = true;
    const qint64 n = qMin<qint64>(maxSize, m_bytes.size() - m_offset);
    if (n <= 0)
        return 0;
    if (m_offset == 0)
        ++m_copies;
    std::memcpy(data, m_bytes.constData() + m_offset, size_t(n));
    m_offset += n;
    return n;
}

qint64 SingleSendBody::writeData(const char *, qint64)
{
    return -1;
}
