#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

// The one way user data reaches the disk. The bytes go to a temporary file
// beside the target, every write, the flush and the sync to disk checked, and
// only then is it renamed over the target: a crash, a full disk or a closed
// folder leaves the old file whole. A target that is a link is saved where
// the link leads, the link kept. Any thread may call these.
namespace SaveFile {

enum class Access {
    Default,   // permissions of the file it replaces, or the umask's
    OwnerOnly  // credentials: 0600, also when an older file was wider
};

// Returns false, with the reason in *error (may be null), when the file could
// not be replaced; the old file is then unchanged.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr,
           Access access = Access::Default);

// The same bytes into several files (a record and its copy): every new file is
// written and flushed before the first one replaces its predecessor, so a
// full disk or a missing folder leaves them all as they were.
bool write(const QStringList &paths, const QByteArray &bytes, QString *error = nullptr);

// A save written in pieces, for what arrives in pieces (a download): the
// same temporary file, checks and rename as write(), the bytes never all in
// memory. What is not committed is removed with the object. One thread at a
// time.
class Stream
{
public:
    explicit Stream(const QString &path, Access access = Access::Default);
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // Makes the temporary file; false with the reason in errorString().
    bool open();
    // False once a piece could not be written whole; the save has failed
    // then and takes no more.
    bool write(const QByteArray &piece);
    // Puts what was written on the disk and in the target's place; false
    // with the reason, the old file then unchanged.
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();
    QString errorString() const;
    // The file a commit replaces (where a link leads).
    QString fileName() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

// Text as UTF-8.
bool writeText(const QString &path, const QString &text, QString *error = nullptr,
               Access access = Access::Default);

// A save writes to a temporary file beside its target, named
// "<target>.tallyvox-save-" and six ASCII letters that Qt draws (the target's
// name cut when the whole would be too long for a file name). Nothing else
// writes that form, so what a save killed half-way leaves, perhaps holding a
// password, is told apart from a person's "Config.xml.backup" by its name
// alone. Where the file system allows, the file has no name until the end.
QString temporaryTemplate(const QString &path);

// True for a save's temporary file of target (a file name; empty: any).
bool isTemporaryName(const QString &fileName, const QString &target = QString());

// Versions before the marked names left "<target>.<six letters>" (Qt's
// QSaveFile). Only letters of both cases with a capital after the first are
// taken for one: a person's ".backup", ".Backup" or ".BACKUP" is not. The
// form says nothing of who wrote it ("thesis.docx.oldVer" has it too), so
// the target is always named: only beside a file the program saves is it a
// leftover.
bool isEarlierTemporaryName(const QString &fileName, const QString &target);

// Each save removes its own target's temporary files older than
// kStaleSeconds (a younger one may belong to a save still running), and its
// target's leftovers of earlier versions older than kEarlierStaleSeconds.
constexpr qint64 kStaleSeconds = 10 * 60;
constexpr qint64 kEarlierStaleSeconds = 24 * 60 * 60;

// Which marked temporary files a sweep takes: those of the targets named,
// or those of any target (the marker is this program's alone).
enum class Marked { OfTheTargets, OfAnyTarget };

// When this version's program file was put in place (its birth, else its
// status change: neither can an installer or a copy carry over from
// elsewhere); invalid when unknown. An earlier version can have written nothing after it.
QDateTime installedAt();

// Removes, in folder (not below it), the marked temporary files (see
// Marked) last written more than markedAge seconds ago, and the earlier
// versions' leftovers of the targets (file names) more than earlierAge ago
// and before earlierBefore (invalid: none); a negative age: of any age. A
// person's "roster.txt.oldVer" made since the install has the earlier form
// too, and stays. Never a link, a folder or anything but a regular file.
// Returns how many went.
int removeStaleTemporaryFiles(const QString &folder, const QStringList &targets, Marked marked, qint64 markedAge,
                              qint64 earlierAge, const QDateTime &earlierBefore = installedAt());

} // namespace SaveFile
