#include "update/tarheaderwalk.h"

#include <QStringList>

#include <cstring>

constexpr int TarHeaderWalk::kMaxMembers;
constexpr qint64 TarHeaderWalk::kBlockBytes;

namespace {

constexpr int kHeaderBytes = 512;
// Extended headers and long names hold names and a few figures.
constexpr qint64 kMaxExtendedBytes = 64 * 1024;
constexpr qint64 kLargest = qint64(1) << 50;
// A PAX header and a long name and a long link name are the most a member needs.
constexpr int kMaxExtendedRun = 4;

qint64 roundUp(qint64 value, qint64 unit)
{
    return (value + unit - 1) / unit * unit;
}

// A numeric header field: octal digits (leading spaces, ended by a space or
// NUL) or GNU's base-256 form; -1 when it is neither or out of range.
qint64 number(const char *field, int length)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(field);
    if (bytes[0] & 0x80) {
        if (bytes[0] != 0x80)
            return -1; // negative, or more than any file
        qint64 value = 0;
        for (int i = 1; i < length; ++i) {
            if (value > kLargest >> 8)
                return -1;
            value = value << 8 | bytes[i];
        }
        return value;
    }
    int i = 0;
    while (i < length && bytes[i] == ' ')
        ++i;
    qint64 value = 0;
    for (; i < length && bytes[i] != ' ' && bytes[i] != 0; ++i) {
        if (bytes[i] < '0' || bytes[i] > '7' || value > kLargest)
            return -1;
        value = value * 8 + (bytes[i] - '0');
    }
    for (; i < length; ++i) {
        if (bytes[i] != ' ' && bytes[i] != 0)
            return -1;
    }
    return value;
}

QString field(const QByteArray &block, int offset, int length)
{
    const QByteArray bytes = block.mid(offset, length);
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

bool leadsOut(const QString &name)
{
    return name.startsWith(QLatin1Char('/')) || name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace

TarHeaderWalk::TarHeaderWalk(qint64 maxBytes, qint64 diskRoom, int maxMembers)
    : m_maxBytes(maxBytes), m_diskRoom(diskRoom), m_maxMembers(maxMembers)
{
}

void TarHeaderWalk::refuse(Verdict verdict, const QString &problem)
{
    if (m_verdict != Verdict::Going)
        return;
    m_verdict = verdict;
    m_problem = problem;
}

TarHeaderWalk::Verdict TarHeaderWalk::feed(const char *data, qint64 size)
{
    while (size > 0 && m_verdict == Verdict::Going) {
        if (m_ended) {
            // tar reads no further; what it would skip must hold nothing.
            for (qint64 i = 0; i < size; ++i) {
                if (data[i] != 0) {
                    refuse(Verdict::Refused, QStringLiteral("bytes after the archive's end mark"));
                    break;
                }
            }
            return m_verdict;
        }
        if (m_collect != Collect::None) {
            const qint64 taken = qMin(size, m_collectLeft);
            m_extended.append(data, int(taken));
            m_collectLeft -= taken;
            data += taken;
            size -= taken;
            if (m_collectLeft == 0)
                extendedData();
            continue;
        }
        if (m_skip > 0) {
            const qint64 taken = qMin(size, m_skip);
            m_skip -= taken;
            data += taken;
            size -= taken;
            continue;
        }
        const qint64 taken = qMin(size, qint64(kHeaderBytes - m_block.size()));
        m_block.append(data, int(taken));
        data += taken;
        size -= taken;
        if (m_block.size() == kHeaderBytes) {
            const QByteArray block = m_block;
            m_block.clear();
            header(block);
        }
    }
    return m_verdict;
}

void TarHeaderWalk::header(const QByteArray &block)
{
    if (block.count('\0') == kHeaderBytes) {
        if (m_pending)
            refuse(Verdict::Refused, QStringLiteral("an extended header without its member"));
        m_ended = true;
        return;
    }
    // The checksum counts its own field as spaces; tar also takes the sum of
    // signed bytes.
    unsigned int unsignedSum = 0;
    int signedSum = 0;
    for (int i = 0; i < kHeaderBytes; ++i) {
        const char byte = i >= 148 && i < 156 ? ' ' : block.at(i);
        unsignedSum += static_cast<unsigned char>(byte);
        signedSum += static_cast<signed char>(byte);
    }
    const qint64 checksum = number(block.constData() + 148, 8);
    if (checksum < 0 || (checksum != qint64(unsignedSum) && checksum != qint64(signedSum))) {
        refuse(Verdict::Damaged, QStringLiteral("a damaged header after %1 members").arg(m_members));
        return;
    }
    const char type = block.at(156);
    const qint64 size = number(block.constData() + 124, 12);
    // Only POSIX headers have a prefix; GNU ones keep times there.
    QString name = field(block, 0, 100);
    if (std::memcmp(block.constData() + 257, "ustar\0", 6) == 0) {
        const QString prefix = field(block, 345, 155);
        if (!prefix.isEmpty())
            name = prefix + QLatin1Char('/') + name;
    }
    if (size < 0) {
        refuse(Verdict::Damaged, QStringLiteral("the member %1 has no readable size").arg(name));
        return;
    }
    Collect collect = Collect::None;
    switch (type) {
    case 'x':
        collect = Collect::Pax;
        break;
    case 'g':
        collect = Collect::GlobalPax;
        break;
    case 'L':
        collect = Collect::LongName;
        break;
    case 'K':
        collect = Collect::LongLink;
        break;
    default:
        break;
    }
    if (collect != Collect::None) {
        if (++m_extendedRun > kMaxExtendedRun) {
            refuse(Verdict::Refused, QStringLiteral("%1 extended headers in a row").arg(m_extendedRun));
            return;
        }
        // Which member a size record applies to must be plain.
        if (m_paxSize >= 0 || (collect == Collect::GlobalPax && m_pending)) {
            refuse(Verdict::Refused, QStringLiteral("extended headers in an unusual order"));
            return;
        }
        if (size > kMaxExtendedBytes) {
            refuse(Verdict::Refused, QStringLiteral("an extended header of %1 bytes").arg(size));
            return;
        }
        m_collect = collect;
        m_collectLeft = size;
        m_extended.clear();
        m_skip = roundUp(size, kHeaderBytes) - size;
        if (size == 0)
            extendedData();
        return;
    }
    m_extendedRun = 0;
    if (++m_members > m_maxMembers) {
        refuse(Verdict::TooManyMembers, QStringLiteral("more than %1 members").arg(m_maxMembers));
        return;
    }
    if (!m_longName.isEmpty())
        name = m_longName;
    if (!m_paxPath.isEmpty())
        name = m_paxPath;
    const qint64 declared = m_paxSize >= 0 ? m_paxSize : size;
    m_paxSize = -1;
    m_paxPath.clear();
    m_longName.clear();
    m_pending = false;
    if (member(type, declared, name))
        m_skip = roundUp(declared, kHeaderBytes);
}

bool TarHeaderWalk::member(char type, qint64 size, const QString &name)
{
    if (leadsOut(name)) {
        refuse(Verdict::Refused, QStringLiteral("the member %1 leads out of the folder").arg(name));
        return false;
    }
    switch (type) {
    case '0':
    case '\0':
    case '7':
        // Old archives mark a folder by the slash alone: tar then passes no data.
        if (name.endsWith(QLatin1Char('/')) && size != 0) {
            refuse(Verdict::Refused, QStringLiteral("the member %1 declares data it cannot have").arg(name));
            return false;
        }
        break;
    case '1':
        // Another name of a file: one more copy to count, or one of the
        // user's files when another tar follows it out.
        refuse(Verdict::Refused, QStringLiteral("the hard link %1").arg(name));
        return false;
    case 'S':
        refuse(Verdict::Refused, QStringLiteral("the sparse file %1").arg(name));
        return false;
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
        // tar would skip data a member without any declares; nothing else would.
        if (size != 0) {
            refuse(Verdict::Refused, QStringLiteral("the member %1 declares data it cannot have").arg(name));
            return false;
        }
        break;
    default:
        refuse(Verdict::Refused, QStringLiteral("the member %1 of kind %2").arg(name, QString(QLatin1Char(type))));
        return false;
    }
    m_declared += kHeaderBytes + roundUp(size, kHeaderBytes);
    m_disk += kBlockBytes + roundUp(size, kBlockBytes);
    if (m_declared > m_maxBytes) {
        refuse(Verdict::TooLarge, QStringLiteral("more than %1 bytes, at %2").arg(m_maxBytes).arg(name));
        return false;
    }
    if (m_diskRoom > 0 && m_disk > m_diskRoom) {
        refuse(Verdict::NoRoom, QStringLiteral("more than the %1 bytes free, at %2").arg(m_diskRoom).arg(name));
        return false;
    }
    return true;
}

void TarHeaderWalk::extendedData()
{
    const Collect collect = m_collect;
    m_collect = Collect::None;
    const QByteArray data = m_extended;
    m_extended.clear();
    if (collect == Collect::LongName || collect == Collect::LongLink) {
        const int end = data.indexOf('\0');
        if (collect == Collect::LongName)
            m_longName = QString::fromUtf8(end < 0 ? data : data.left(end));
        m_pending = true;
        return;
    }
    // Records of "<length> <key>=<value>\n", the length counting the whole,
    // read as GNU tar reads them (blanks around the length, the key up to the
    // first "=" or NUL): a record read otherwise here would let tar take a
    // size or a name this walk never saw. Where tar gives up on a record it
    // reads none of the rest, and nor may this walk.
    const auto blank = [&data](int at) { return at < data.size() && (data.at(at) == ' ' || data.at(at) == '\t'); };
    int at = 0;
    while (at < data.size()) {
        int p = at;
        while (blank(p))
            ++p;
        if (p == data.size() || data.at(p) == '\0') {
            if (data.mid(p).count('\0') == data.size() - p)
                break; // padding some writers leave
            refuse(Verdict::Damaged, QStringLiteral("a damaged extended header"));
            return;
        }
        qint64 length = 0;
        const int digits = p;
        while (p < data.size() && data.at(p) >= '0' && data.at(p) <= '9' && length <= data.size())
            length = length * 10 + (data.at(p++) - '0');
        const int afterDigits = p;
        while (blank(p))
            ++p;
        const qint64 next = at + length;
        const int equals = next <= data.size() ? data.indexOf('=', p) : -1;
        const int nul = data.indexOf('\0', p);
        if (afterDigits == digits || p == afterDigits || next > data.size() || equals < 0 || equals >= next
            || (nul >= 0 && nul < equals) || data.at(int(next) - 1) != '\n') {
            refuse(Verdict::Damaged, QStringLiteral("a damaged extended header"));
            return;
        }
        const QByteArray key = data.mid(p, equals - p);
        QByteArray value = data.mid(equals + 1, int(next) - equals - 2);
        at = int(next);
        if (key.startsWith("GNU.sparse.")) {
            refuse(Verdict::Refused, QStringLiteral("a sparse file (%1)").arg(QString::fromUtf8(key)));
            return;
        }
        if (key == "size") {
            bool valid = !value.isEmpty();
            for (const char c : value)
                valid = valid && c >= '0' && c <= '9';
            const qint64 size = valid && value.size() <= 16 ? value.toLongLong() : -1;
            if (collect == Collect::GlobalPax || size < 0) {
                refuse(Verdict::Refused, QStringLiteral("an extended header with the size %1").arg(QString::fromUtf8(value)));
                return;
            }
            m_paxSize = size;
        } else if (key == "path") {
            // tar gives a global name to every member after it: one that ends
            // in a slash makes each a folder whose data tar reads as headers.
            if (collect == Collect::GlobalPax) {
                refuse(Verdict::Refused, QStringLiteral("a name for every member"));
                return;
            }
            // A name ends at a NUL, for tar as for a file system.
            const int valueEnd = value.indexOf('\0');
            if (valueEnd >= 0)
                value.truncate(valueEnd);
            m_paxPath = QString::fromUtf8(value);
        }
    }
    if (collect == Collect::Pax)
        m_pending = true;
}
