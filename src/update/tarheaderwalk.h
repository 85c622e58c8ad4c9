#pragma once

#include <QByteArray>
#include <QString>

// Walks the headers of a plain tar archive as its bytes stream past, before
// tar sees them, and says as soon as the archive would write more than a cap
// or holds what a program's package never needs. Each member is counted at
// the size its header declares (a PAX "size" record included), so the count
// bounds what tar can write whatever the archive's own length: against the
// cap as the archive would hold it (data in 512-byte records, one more for
// the header), and against the room on the disk as a file system stores it
// (data in whole 4 KiB blocks, one more for the entry). The number of
// members is bounded too. Refused: sparse members (type "S" or PAX
// "GNU.sparse.*" records), hard links, members with a name that is absolute
// or climbs with "..", a name given to every member (global PAX "path"),
// kinds tar has no plain meaning for, a member without data that declares
// some, a damaged header or extended header record, and anything but zeros
// after the end mark. Extended header records are read as GNU tar reads
// them: whatever GNU tar takes as a header, this walk has taken as one at the
// same place, or it has refused the archive.
// A plain function of the bytes: no process, no file; any thread.
class TarHeaderWalk
{
public:
    enum class Verdict {
        Going,          // nothing wrong so far
        TooLarge,       // the members declare more than the cap
        NoRoom,         // the members need more than the room on the disk
        TooManyMembers, // more members than any package needs
        Refused,        // a member or a header no package may hold
        Damaged         // no tar archive, or a damaged header
    };
    static constexpr int kMaxMembers = 20000;
    static constexpr qint64 kBlockBytes = 4096;

    // diskRoom 0: no bound but the cap.
    explicit TarHeaderWalk(qint64 maxBytes, qint64 diskRoom = 0, int maxMembers = kMaxMembers);

    // Walks the next bytes of the archive. Once the verdict is not Going it
    // stays, and further bytes change nothing.
    Verdict feed(const char *data, qint64 size);
    Verdict feed(const QByteArray &bytes) { return feed(bytes.constData(), bytes.size()); }
    Verdict verdict() const { return m_verdict; }
    // What was refused, for the log (names as the archive has them).
    QString problem() const { return m_problem; }
    // What the members seen so far may write, as counted against the cap,
    // and what they may take on the disk.
    qint64 declaredBytes() const { return m_declared; }
    qint64 diskBytes() const { return m_disk; }
    // Members seen so far (extended headers and long names not counted).
    int members() const { return m_members; }
    // The end mark (a block of zeros) has come.
    bool ended() const { return m_ended; }

private:
    enum class Collect { None, Pax, GlobalPax, LongName, LongLink };

    void header(const QByteArray &block);
    void extendedData();
    bool member(char type, qint64 size, const QString &name);
    void refuse(Verdict verdict, const QString &problem);

    qint64 m_maxBytes;
    qint64 m_diskRoom;
    int m_maxMembers;
    Verdict m_verdict = Verdict::Going;
    QString m_problem;
    qint64 m_declared = 0;
    qint64 m_disk = 0;
    int m_members = 0;
    int m_extendedRun = 0;
    bool m_ended = false;
    QByteArray m_block;
    // Data (and padding) of the current member still to pass.
    qint64 m_skip = 0;
    // Data of an extended header or a long name, collected whole.
    Collect m_collect = Collect::None;
    qint64 m_collectLeft = 0;
    QByteArray m_extended;
    // What the extended headers before the next member say about it.
    qint64 m_paxSize = -1;
    QString m_paxPath;
    QString m_longName;
    bool m_pending = false;
};
