// Update packages with members hidden from another tar's reading: a sparse
// file of 1 TiB, a hard link out of the folder and 21,000 small entries
// behind a header whose checksum is in base-256; or a sparse file of 4 GiB
// behind two extended headers and a name like a folder's. The unpacker stops
// or refuses them on its own thread. Figures: the unpack's time and the
// longest time the window's event loop went without running a 5 ms timer
// meanwhile, against 100 ms.
#include "update/packageunpacker.h"
#include "update/updatefixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const double kPauseGoalMs = 100;
// The printed summary spells this number out as text, so a change here needs the same change
// there.
const int kHiddenEntries = 21000;

// Compresses in a single deflate call, which works because the output buffer is sized for the
// worst case beforehand.
QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    // Window bits 15 give the 32 KiB window; adding 16 makes zlib write a gzip header and trailer
    // instead of its own.
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The values travel as plain integers through the benchmark's Arg and are cast back from
// state.range(0).
enum Package { Base256Checksum, TwoPaxHeaders };

// Version 1.0.4, then a member whose data another tar reads as headers.
QByteArray hiddenMembersPackage(Package kind)
{
    using namespace updatefixture;
    const QByteArray app = appFolder.toUtf8() + '/';
    const QByteArray program = tarOfProgram("1.0.4");
    if (program.isEmpty())
        return QByteArray();
    QByteArray archive;
    if (kind == Base256Checksum) {
        // The cast widens before the shift: 1 << 40 does not fit a 32-bit int.
        QByteArray hidden = sparseArchive("share/huge", qint64(1) << 40);
        if (hidden.isEmpty())
            return QByteArray();
        // The link's target climbs one level from the unpack folder, to the file the benchmark
        // writes under outside/ beside newVersion.
        hidden += tarHeader(app + "share/h", '1', 0, "../outside/grades, Ana (1).txt");
        QList<QByteArray> members;
        for (int i = 0; i < kHiddenEntries; ++i)
            members << tarMember(app + "share/m/" + QByteArray::number(i), '0', "x");
        hidden += members.join();
        // The cover declares all of the hidden bytes as its own data, so a reader that accepts its
        // checksum passes over them as one file's content.
        archive = program + withBase256Checksum(tarHeader(app + "share/cover", '0', hidden.size())) + hidden;
    } else {
        const QByteArray sparse = sparseArchive("share/huge", qint64(4) << 30);
        if (sparse.isEmpty())
            return QByteArray();
        // The member's name depends on whether the first header's path outlasts the second:
        // share/cover reads as a file, share/d/ like a folder.
        archive = program + paxHeader({"path=" + app + "share/cover"}) + paxHeader({"mtime=1700000000"})
                  + tarHeader(app + "share/d/", '0', sparse.size()) + sparse;
    }
    return gzip(archive + tarEnd(archive.size()));
}

// Sorts its own copy, so the caller's order stays. Five values give the third; an even count gives
// the upper of the middle two; none gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Builds the package once, then unpacks it into a fresh temporary folder in each iteration while a
// timer on this thread's event loop records the gaps between its ticks.
void BM_UnpackHiddenMembers(benchmark::State &state)
{
    const Package kind = Package(state.range(0));
    const QByteArray package = hiddenMembersPackage(kind);
    if (package.isEmpty()) {
        state.SkipWithError("the package could not be made (tar missing?)");
        return;
    }
    std::vector<double> pauses;
    std::vector<double> unpacks;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tallyvox-1.0.4.tar.gz"));
        const QString target = dir.filePath(QStringLiteral("newVersion"));
        if (!updatefixture::writeFile(path, package) || !QDir().mkpath(target)
            || !updatefixture::writeFile(dir.filePath(QStringLiteral("outside/grades, Ana (1).txt")), "=SUM(A1:A3)\n")) {
            state.SkipWithError("the package could not be written");
            break;
        }
        // The cap of a package announced at 8,000 kB.
        const qint64 limit = PackageUnpacker::limitFor(QFileInfo(path).size(), 8000);
        PackageUnpacker unpacker(path, target, limit);
        QEventLoop loop;
        QObject::connect(&unpacker, &PackageUnpacker::finished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer timer;
        // Ticks at 5, 10 and 130 ms make the longest gap 120. The timer's own interval counts too,
        // so an idle loop still shows about 5 ms.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        // Ends the loop if the unpacker never reports; the outcome, still Running then, tells this
        // from a normal finish.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        state.ResumeTiming();
        clock.start();
        timer.start(5);
        guard.start(120000);
        unpacker.start();
        // An unpack settled within start() has nothing left to wake the loop: a quit before exec()
        // has no effect, and the wait would last until the guard.
        if (unpacker.outcome() == PackageUnpacker::Outcome::Running)
            loop.exec();
        const qint64 took = clock.elapsed();
        // Counts the stretch after the last tick; if no tick came, last is still 0 and the whole
        // unpack is one pause.
        longest = std::max(longest, took - last);
        state.PauseTiming();
        timer.stop();
        // Leaves before the figures are stored, so a timed-out run does not enter the medians.
        if (unpacker.outcome() == PackageUnpacker::Outcome::Running) {
            state.SkipWithError("the unpack did not end within two minutes");
            break;
        }
        pauses.push_back(double(longest));
        unpacks.push_back(double(took));
        state.ResumeTiming();
    }
    const double pause = median(pauses);
    state.counters["unpack_ms"] = median(unpacks);
    state.counters["longest_pause_ms"] = pause;
    char label[160];
    std::snprintf(label, sizeof label, "window's longest pause %.0f ms (goal under %.0f ms: %.2fx of it)", pause,
                  kPauseGoalMs, pause / kPauseGoalMs);
    state.SetLabel(label);
    std::printf("package with %s stopped or refused: median %.0f ms, the window's longest pause "
                "%.0f ms (median of %zu; goal under %.0f ms: %.2fx of it)\n",
                kind == Base256Checksum ? "21,000 entries behind a base-256 checksum"
                                        : "two PAX headers before a folder-like name",
                median(unpacks), pause, pauses.size(), kPauseGoalMs, pause / kPauseGoalMs);
}
// Real time is used because the unpacking runs on another thread, whose work this thread's CPU
// time would miss.
BENCHMARK(BM_UnpackHiddenMembers)
    ->Arg(Base256Checksum)
    ->Arg(TwoPaxHeaders)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// The application object comes first, since the event loops and timers in the benchmark need it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
