#include "update/packageunpacker.h"

#include "foundation/gzipinflater.h"
#include "update/tarheaderwalk.h"

#include <QProcessEnvironment>
#include <QTimer>

#ifndef TALLYVOX_TAR_PROGRAM
#define TALLYVOX_TAR_PROGRAM "/usr/bin/tar"
#endif

constexpr qint64 PackageUnpacker::MaxUnpackedBytes;
constexpr int PackageUnpacker::StallTimeoutMs;

namespace {

constexpr int kPieceBytes = 64 * 1024;
// A few milliseconds of inflating input that makes no output.
constexpr int kReadsPerTurn = 8;
constexpr int kOutputKeptBytes = 2048;
constexpr qint64 kUnpackRatio = 10;
constexpr qint64 kHeaderRoom = qint64(1) << 20;

constexpr qint64 MaxUnpackedBytesKb()
{
    return PackageUnpacker::MaxUnpackedBytes / 1000;
}

PackageUnpacker::Outcome outcomeOf(TarHeaderWalk::Verdict verdict)
{
    using Outcome = PackageUnpacker::Outcome;
    switch (verdict) {
    case TarHeaderWalk::Verdict::Going:
        break;
    case TarHeaderWalk::Verdict::TooLarge:
        return Outcome::TooLarge;
    case TarHeaderWalk::Verdict::NoRoom:
        return Outcome::NoSpace;
    case TarHeaderWalk::Verdict::TooManyMembers:
        return Outcome::TooManyMembers;
    case TarHeaderWalk::Verdict::Refused:
        return Outcome::Refused;
    case TarHeaderWalk::Verdict::Damaged:
        return Outcome::Damaged;
    }
    return Outcome::Running;
}

} // namespace

PackageUnpacker::PackageUnpacker(const QString &package, const QString &folder, qint64 maximumBytes,
                                 QObject *parent)
    : QObject(parent)
    , packagePath(package)
    , targetFolder(folder)
    , limit(maximumBytes)
    , package(package)
{
}

PackageUnpacker::~PackageUnpacker()
{
    if (tar) {
        tar->disconnect(this);
        if (tar->state() != QProcess::NotRunning) {
            tar->kill();
            tar->waitForFinished(5000);
        }
    }
}

qint64 PackageUnpacker::limitFor(qint64 packageBytes, qint64 announcedKb)
{
    // An announcement is the publisher's own figure: a package past it is not
    // the one announced, however well it compresses.
    const qint64 announced = qBound<qint64>(0, announcedKb, MaxUnpackedBytesKb()) * 1024;
    const qint64 needed = announced > 0 ? announced + announced / 4 + kHeaderRoom
                                        : qBound<qint64>(0, packageBytes, MaxUnpackedBytes) * kUnpackRatio + kHeaderRoom;
    return qMin(MaxUnpackedBytes, needed);
}

QString PackageUnpacker::tarProgram()
{
    return QStringLiteral(TALLYVOX_TAR_PROGRAM);
}

qint64 PackageUnpacker::tarProcessId() const
{
    return tar && tar->state() == QProcess::Running ? tar->processId() : 0;
}

QString PackageUnpacker::details() const
{
    return QStringLiteral("fed=%1, declared=%2, limit=%3, members=%4, refused=%5, %6, output=%7")
        .arg(fed)
        .arg(walk ? walk->declaredBytes() : 0)
        .arg(limit)
        .arg(walk ? walk->members() : 0)
        .arg(walk ? walk->problem() : QString(), exitText, QString::fromLocal8Bit(tarOutput).simplified());
}

void PackageUnpacker::start()
{
    if (tar || result != Outcome::Running)
        return;
    if (!package.open(QIODevice::ReadOnly)) {
        exitText = QStringLiteral("cannot read %1").arg(packagePath);
        end(Outcome::NotStarted);
        return;
    }
    // A package is a file: zeros after its last member are tape padding,
    // anything else damage.
    inflater = std::make_unique<GzipInflater>(GzipInflater::Format::Gzip, GzipInflater::Trailer::ZerosOnly);
    walk = std::make_unique<TarHeaderWalk>(limit, diskRoom);
    tar = new QProcess(this);
    tar->setProcessChannelMode(QProcess::MergedChannels);
    stallTimer = new QTimer(this);
    stallTimer->setSingleShot(true);
    connect(stallTimer, &QTimer::timeout, this, [this] { stop(Outcome::Stalled); });
    connect(tar, &QProcess::readyRead, this, [this] {
        tarOutput = (tarOutput + tar->readAll()).right(kOutputKeptBytes);
    });
    connect(tar, &QProcess::started, this, &PackageUnpacker::feed);
    connect(tar, &QProcess::bytesWritten, this, [this] {
        stallTimer->start(stallMs);
        feed();
    });
    connect(tar, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            exitText = QStringLiteral("tar did not start: %1").arg(tar->errorString());
            end(Outcome::NotStarted);
        }
    });
    connect(tar, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &PackageUnpacker::tarEnded);
    // Options from the environment (TAR_OPTIONS) could undo what is asked
    // here; its messages are read in English.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    tar->setProcessEnvironment(environment);
    // Owners and set-id bits would otherwise come from the archive when the
    // installing user is root.
    tar->start(tarPath, {QStringLiteral("-x"), QStringLiteral("-f"), QStringLiteral("-"),
                                       QStringLiteral("-C"), targetFolder, QStringLiteral("--no-same-owner"),
                                       QStringLiteral("--no-same-permissions")});
    if (result == Outcome::Running)
        stallTimer->start(stallMs);
}

void PackageUnpacker::feed()
{
    if (result != Outcome::Running || stopReason != Outcome::Running || inputDone)
        return;
    // One piece waiting for tar is enough: the pipe's own buffer is full.
    QByteArray piece;
    int reads = 0;
    while (tarDone || tar->bytesToWrite() < kPieceBytes) {
        GzipInflater::State state = inflater->next(piece, kPieceBytes);
        if (state == GzipInflater::State::NeedInput) {
            // Input that makes no output (empty gzip members, empty blocks,
            // padding) could otherwise take the whole package in one turn
            // of the event loop.
            if (piece.isEmpty() && ++reads > kReadsPerTurn) {
                QTimer::singleShot(0, this, &PackageUnpacker::feed);
                return;
            }
            const QByteArray input = package.read(kPieceBytes);
            if (input.isEmpty())
                inflater->endInput();
            else
                inflater->addInput(input);
            if (piece.isEmpty())
                continue;
        }
        if (state == GzipInflater::State::Damaged) {
            stop(Outcome::Damaged);
            return;
        }
        if (!piece.isEmpty()) {
            // Judged before tar sees a byte of it.
            const TarHeaderWalk::Verdict verdict = walk->feed(piece);
            if (verdict != TarHeaderWalk::Verdict::Going) {
                stop(outcomeOf(verdict));
                return;
            }
            if (fed + piece.size() > limit) {
                stop(Outcome::TooLarge);
                return;
            }
            fed += piece.size();
            // Past the end mark (zeros, as the walk saw) once tar has ended.
            if (!tarDone)
                tar->write(piece);
        }
        if (state == GzipInflater::State::End) {
            inputDone = true;
            if (tarDone)
                end(Outcome::Unpacked);
            else
                tar->closeWriteChannel();
            return;
        }
    }
}

void PackageUnpacker::stop(Outcome reason)
{
    if (result != Outcome::Running || stopReason != Outcome::Running)
        return;
    stopReason = reason;
    stallTimer->stop();
    if (tar->state() == QProcess::NotRunning)
        end(reason);
    else
        tar->kill();
}

void PackageUnpacker::tarEnded(int exitCode, QProcess::ExitStatus status)
{
    tarOutput = (tarOutput + tar->readAll()).right(kOutputKeptBytes);
    exitText = QStringLiteral("exitStatus=%1, exitCode=%2").arg(int(status)).arg(exitCode);
    if (stopReason != Outcome::Running)
        end(stopReason);
    else if (status == QProcess::NormalExit && exitCode == 0 && inputDone)
        end(Outcome::Unpacked); // tar read the archive to its end mark
    else if (status == QProcess::NormalExit && exitCode == 0) {
        // tar ends at the end mark; what follows is read to its end all the
        // same, where damage still shows.
        tarDone = true;
        stallTimer->stop();
        QTimer::singleShot(0, this, &PackageUnpacker::feed);
    }
    else if (tarOutput.contains("No space left on device") || tarOutput.contains("Disk quota exceeded"))
        end(Outcome::NoSpace);
    else
        end(Outcome::TarFailed);
}

void PackageUnpacker::end(Outcome outcome)
{
    if (result != Outcome::Running)
        return;
    result = outcome;
    if (stallTimer)
        stallTimer->stop();
    emit finished();
}
