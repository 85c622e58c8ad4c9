#include "update/packageunpacker.h"

#include <QTimer>

#include <zlib.h>

constexpr qint64 PackageUnpacker::MaxUnpackedBytes;
constexpr int PackageUnpacker::StallTimeoutMs;

namespace {

constexpr int kPieceBytes = 64 * 1024;
constexpr int kOutputKeptBytes = 2048;
constexpr qint64 kUnpackRatio = 10;
constexpr qint64 kHeaderRoom = qint64(1) << 20;

} // namespace

// The package's gzip stream, inflated one piece at a time as it is asked
// for, so that a small package that inflates to gigabytes is never held or
// inflated further than the next piece.
class PackageUnpacker::Inflater
{
public:
    enum class State { Piece, End, Damaged };

    explicit Inflater(QFile &file)
        : file(file)
        , input(kPieceBytes, Qt::Uninitialized)
    {
        stream = z_stream{};
        open = inflateInit2(&stream, 15 + 16) == Z_OK;
    }
    ~Inflater()
    {
        if (open)
            inflateEnd(&stream);
    }

    // The next piece of the archive, at most kPieceBytes; End (perhaps with a
    // last piece) once the whole stream has come, Damaged when it is no gzip
    // stream or is cut short.
    State next(QByteArray &piece)
    {
        if (!open)
            return State::Damaged;
        piece.resize(kPieceBytes);
        stream.next_out = reinterpret_cast<Bytef *>(piece.data());
        stream.avail_out = kPieceBytes;
        for (;;) {
            if (stream.avail_in == 0 && !fileEnd)
                refill();
            if (memberEnded) {
                // gzip allows several members one after the other, and tape
                // padding with zeros after the last; anything else is damage.
                skipZeros();
                if (stream.avail_in == 0 && fileEnd) {
                    piece.resize(kPieceBytes - int(stream.avail_out));
                    return State::End;
                }
                if (inflateReset(&stream) != Z_OK)
                    return State::Damaged;
                memberEnded = false;
            }
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                memberEnded = true;
            else if (status == Z_BUF_ERROR && stream.avail_in == 0 && fileEnd)
                return State::Damaged;
            else if (status != Z_OK && status != Z_BUF_ERROR)
                return State::Damaged;
            if (stream.avail_out == 0)
                return State::Piece;
        }
    }

private:
    void refill()
    {
        const qint64 read = file.read(input.data(), input.size());
        if (read <= 0) {
            fileEnd = true;
            return;
        }
        stream.next_in = reinterpret_cast<Bytef *>(input.data());
        stream.avail_in = uInt(read);
    }
    void skipZeros()
    {
        for (;;) {
            while (stream.avail_in > 0 && *stream.next_in == 0) {
                ++stream.next_in;
                --stream.avail_in;
            }
            if (stream.avail_in > 0 || fileEnd)
                return;
            refill();
        }
    }

    QFile &file;
    QByteArray input;
    z_stream stream;
    bool open = false;
    bool fileEnd = false;
    bool memberEnded = false;
};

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
    const qint64 fromPackage = qBound<qint64>(0, packageBytes, MaxUnpackedBytes) * kUnpackRatio + kHeaderRoom;
    const qint64 announced = qBound<qint64>(0, announcedKb, MaxUnpackedBytes / 1000) * 1024;
    const qint64 fromAnnouncement = announced > 0 ? announced + announced / 4 + kHeaderRoom : 0;
    return qMin(MaxUnpackedBytes, qMax(fromPackage, fromAnnouncement));
}

qint64 PackageUnpacker::tarProcessId() const
{
    return tar && tar->state() == QProcess::Running ? tar->processId() : 0;
}

QString PackageUnpacker::details() const
{
    return QStringLiteral("fed=%1, limit=%2, %3, output=%4")
        .arg(fed)
        .arg(limit)
        .arg(exitText, QString::fromLocal8Bit(tarOutput).simplified());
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
    inflater = std::make_unique<Inflater>(package);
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
    // Owners and set-id bits would otherwise come from the archive when the
    // installing user is root.
    tar->start(QStringLiteral("tar"), {QStringLiteral("-x"), QStringLiteral("-f"), QStringLiteral("-"),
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
    while (tar->bytesToWrite() < kPieceBytes) {
        QByteArray piece;
        const Inflater::State state = inflater->next(piece);
        if (state == Inflater::State::Damaged) {
            stop(Outcome::Damaged);
            return;
        }
        if (!piece.isEmpty()) {
            if (fed + piece.size() > limit) {
                stop(Outcome::TooLarge);
                return;
            }
            fed += piece.size();
            tar->write(piece);
        }
        if (state == Inflater::State::End) {
            inputDone = true;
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
    else if (status == QProcess::NormalExit && exitCode == 0)
        end(Outcome::Unpacked); // tar read the archive to its end mark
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
