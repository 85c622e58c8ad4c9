// Feeds arbitrary bytes to the package unpacker's stream: the first byte
// chooses whether the rest is a gzip package or a plain tar archive (then
// gzipped here), and the size of the pieces the stream is inflated in. The
// inflated bytes may not depend on where the pieces are cut, and the unpack
// of the package into a fresh folder may write nothing outside it, nor more
// than its cap.
#include "foundation/gzipinflater.h"
#include "update/packageunpacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include <zlib.h>

namespace {

// Small caps, so that the fuzzer meets them with small archives.
constexpr qint64 kCap = 32 * 1024;
constexpr qint64 kDiskRoom = 512 * 1024;
constexpr int kMaxMembers = 64;
// Where inflating stops for the comparison. Kept small, as a few bytes
// inflate to a thousand times as many.
constexpr qint64 kInflateLimit = 2 * kCap;
// The unpacker's pieces.
constexpr int kUnpackerPiece = 64 * 1024;

// Inflates the package as the unpacker does, read in pieces of inputBytes and
// taken in pieces of at most outputBytes, until it ends, is damaged or has
// given more than kInflateLimit bytes (then Output).
GzipInflater::State inflate(const QByteArray &package, int inputBytes, int outputBytes,
                            const std::function<void(const QByteArray &)> &take)
{
    GzipInflater inflater(GzipInflater::Format::Gzip, GzipInflater::Trailer::ZerosOnly);
    int at = 0;
    qint64 given = 0;
    QByteArray piece;
    for (;;) {
        const GzipInflater::State state = inflater.next(piece, outputBytes);
        if (piece.size() > outputBytes)
            std::abort();
        if (!piece.isEmpty()) {
            take(piece);
            given += piece.size();
        }
        if (state == GzipInflater::State::NeedInput) {
            if (at >= package.size()) {
                inflater.endInput();
            } else {
                inflater.addInput(package.mid(at, inputBytes));
                at += inputBytes;
            }
        } else if (state == GzipInflater::State::End || state == GzipInflater::State::Damaged) {
            return state;
        }
        if (given > kInflateLimit)
            return GzipInflater::State::Output;
    }
}

// A gzip stream of bytes, stored without compression.
QByteArray gzipOf(const QByteArray &bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_NO_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Unpacks the package into a fresh folder beside a file that must stay as it
// is; nothing but the folder may change, and no more than the cap be written.
void unpackChecked(const QByteArray &package)
{
    static QTemporaryDir root;
    const QString packagePath = root.filePath(QStringLiteral("p.tar.gz"));
    const QString target = root.filePath(QStringLiteral("t"));
    const QString outside = root.filePath(QStringLiteral("outside"));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QFile file(packagePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(package) != package.size())
        std::abort();
    file.close();
    QFile guard(outside);
    if (!guard.open(QIODevice::WriteOnly | QIODevice::Truncate) || guard.write("guard") != 5)
        std::abort();
    guard.close();
    PackageUnpacker::Bounds bounds;
    bounds.maximumBytes = kCap;
    bounds.maxFiles = kMaxMembers;
    bounds.maxFolders = kMaxMembers;
    const std::atomic<bool> cancelled{false};
    PackageUnpacker::unpack(packagePath, target, bounds, [](const QString &) { return kDiskRoom; }, cancelled);
    if (QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 3
        || QFileInfo(outside).size() != 5)
        std::abort();
    qint64 written = 0;
    QDirIterator it(target, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        written += QFileInfo(it.next()).size();
    if (written > kCap)
        std::abort();
    QDir(target).removeRecursively();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool gzip = (data[0] & 1) != 0;
    // 1 to 1024 bytes: across the 512-byte records and inside them.
    const int pieceBytes = 1 + ((data[0] >> 1) * 8 + 7) % 1024;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if (!gzip) {
        unpackChecked(gzipOf(bytes));
        return 0;
    }

    QByteArray archive;
    const GzipInflater::State inPieces = inflate(bytes, pieceBytes, pieceBytes, [&](const QByteArray &piece) {
        archive += piece;
    });
    QByteArray atOnce;
    const GzipInflater::State whole = inflate(bytes, qMax(1, bytes.size()), kUnpackerPiece,
                                              [&](const QByteArray &piece) { atOnce += piece; });
    // Where the limit stopped either, only what both inflated is compared.
    const int common = qMin(archive.size(), atOnce.size());
    if (archive.left(common) != atOnce.left(common))
        std::abort();
    // What a damaged package gave before the damage showed depends on how
    // much was read: the unpacker throws it away.
    if (inPieces != GzipInflater::State::Output && whole != GzipInflater::State::Output
        && (inPieces != whole || (whole == GzipInflater::State::End && archive != atOnce)))
        std::abort();
    unpackChecked(bytes);
    return 0;
}
