// Feeds arbitrary bytes to the package unpacker's stream: the first byte
// chooses whether the rest is a gzip package, inflated as the unpacker
// inflates it, or a plain tar archive, and the size of the pieces the stream
// is read and walked in. Neither the inflated bytes nor the walk's verdict may
// depend on where the pieces are cut: they are checked against the same
// package inflated at once and the same archive walked whole.
#include "foundation/gzipinflater.h"
#include "update/tarheaderwalk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

// Small caps, so that the fuzzer meets them with small archives.
constexpr qint64 kCap = 32 * 1024;
constexpr qint64 kDiskRoom = 128 * 1024;
constexpr int kMaxMembers = 64;
// Where inflating stops: the walk stops the unpacker long before. Kept
// small, as a few bytes inflate to a thousand times as many.
constexpr qint64 kInflateLimit = 2 * kCap;
// The unpacker's pieces.
constexpr int kUnpackerPiece = 64 * 1024;

struct Walked
{
    TarHeaderWalk::Verdict verdict;
    qint64 declared;
    qint64 disk;
    int members;
    bool ended;
};

Walked walkWhole(const QByteArray &archive)
{
    TarHeaderWalk walk(kCap, kDiskRoom, kMaxMembers);
    walk.feed(archive);
    return {walk.verdict(), walk.declaredBytes(), walk.diskBytes(), walk.members(), walk.ended()};
}

// Once the verdict is not Going, nothing more is counted: the figures only
// agree while it is Going.
void checkSame(const TarHeaderWalk &pieces, const Walked &whole)
{
    if (pieces.verdict() != whole.verdict)
        std::abort();
    if (whole.verdict == TarHeaderWalk::Verdict::Going
        && (pieces.declaredBytes() != whole.declared || pieces.diskBytes() != whole.disk
            || pieces.members() != whole.members || pieces.ended() != whole.ended))
        std::abort();
}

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool gzip = (data[0] & 1) != 0;
    // 1 to 1024 bytes: across the 512-byte records and inside them.
    const int pieceBytes = 1 + ((data[0] >> 1) * 8 + 7) % 1024;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));

    TarHeaderWalk walk(kCap, kDiskRoom, kMaxMembers);
    if (!gzip) {
        for (int at = 0; at < bytes.size(); at += pieceBytes)
            walk.feed(bytes.constData() + at, qMin<qint64>(pieceBytes, bytes.size() - at));
        checkSame(walk, walkWhole(bytes));
        return 0;
    }

    QByteArray archive;
    const GzipInflater::State inPieces = inflate(bytes, pieceBytes, pieceBytes, [&](const QByteArray &piece) {
        archive += piece;
        walk.feed(piece);
    });
    checkSame(walk, walkWhole(archive));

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
    return 0;
}
