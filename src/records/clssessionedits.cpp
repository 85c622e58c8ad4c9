// The edits of a stored session's record.
#include "records/clssession.h"

#include "foundation/logging.h"
#include "foundation/savefile.h"
#include "foundation/significantdigits.h"
#include "foundation/xmlguard.h"
#include "platform/filesystem.h"
#include "records/clsxml.h"
#include "records/recordroot.h"
#include "records/xmlfilehandler.h"

#include <QDir>
#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

const QString kOriginalAnswer = QStringLiteral("ansO");
const QString kOriginalCorrect = QStringLiteral("cansO");
const QString kAnonymousAnswer = QStringLiteral("%ap%");

// Numbers written into records: C locale, two decimals, no group separator,
// so a "count,points" value always splits into two numbers.
QString points(double value)
{
    return QLocale::c().toString(value, 'f', 2);
}

QString countOf(const QString &value)
{
    return value.section(ClsXml::responseTag_Delimiter, ClsXml::responseTag_CountIndex,
                         ClsXml::responseTag_CountIndex);
}

double pointsOf(const QString &value)
{
    return SessionRecord::number(value.section(ClsXml::responseTag_Delimiter, ClsXml::responseTag_PointsIndex,
                                               ClsXml::responseTag_PointsIndex));
}

int wholeNumber(const QString &text)
{
    return int(SessionRecord::number(text));
}

bool isTextType(const QDomElement &question)
{
    const QString type = question.attribute(ClsXml::qType_TG).trimmed().toUpper();
    return type == QLatin1String("LA") || type == QLatin1String("AN") || type == QLatin1String("NU");
}

// The record readers take an element by its local name, in any namespace
// or none ("y:p" is a question too): the edits find the same elements.
QString localName(const QDomElement &element)
{
    const QString name = element.tagName();
    return name.mid(name.indexOf(QLatin1Char(':')) + 1);
}

// Every element named tag below parent; below a match too unless
// outermostOnly (a question inside a question is the outer one's part).
void collect(const QDomElement &parent, const QString &tag, bool outermostOnly, QList<QDomElement> *found)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const bool match = localName(child) == tag;
        if (match)
            found->append(child);
        if (!match || !outermostOnly)
            collect(child, tag, outermostOnly, found);
    }
}

QList<QDomElement> childElements(const QDomElement &parent, const QString &tag)
{
    QList<QDomElement> found;
    collect(parent, tag, false, &found);
    return found;
}

QList<QDomElement> questionsOf(const QDomElement &root)
{
    QList<QDomElement> found;
    collect(root, ClsXml::qPoll_TG, true, &found);
    return found;
}

// The questions not marked deleted, read as the readers read the mark:
// trimmed, in any case. Every minimum an edit writes counts these.
int undeletedQuestionsOf(const QDomElement &root)
{
    int undeleted = 0;
    for (const QDomElement &question : questionsOf(root)) {
        if (question.attribute(ClsXml::qIsDeleted_TG).trimmed().toUpper() != ClsXml::qBoolFlagConstant)
            ++undeleted;
    }
    return undeleted;
}

void removeElement(QDomElement element)
{
    element.parentNode().removeChild(element);
}

int indexOf(const QDomElement &question)
{
    bool ok = false;
    const int idx = question.attribute(ClsXml::qIdx_TG).trimmed().toInt(&ok, 10);
    return ok ? idx : 0;
}

QString responseAttribute(const QString &text)
{
    return ClsXml::qResponsePfx_TG + QLatin1Char('_') + text;
}

// A response row's key as scoring reads it: other tools write its text alone.
QString rowKey(const QDomElement &row)
{
    return row.hasAttribute(ClsXml::qResponseLowerString_TAG) ? row.attribute(ClsXml::qResponseLowerString_TAG)
                                                               : row.attribute(ClsXml::qResponseExactString_TAG).toLower();
}

// An answer cut as the question's last cut left its votes: short answers
// to "sig" characters, numbers to "sig" significant digits.
QString cutAsStored(const QDomElement &question, const QString &answer)
{
    bool ok = false;
    const int sig = question.attribute(ClsXml::qSigChar_TG).trimmed().toInt(&ok);
    if (!ok || sig < 1)
        return answer.trimmed();
    if (question.attribute(ClsXml::qType_TG).trimmed().toUpper() == QLatin1String("NU")) {
        bool read = false;
        const double value = SessionRecord::number(answer, &read);
        return read ? SignificantDigits::truncate(value, unsigned(sig)) : answer.trimmed();
    }
    return SessionRecord::cutAnswer(answer, sig);
}

// After a cut "cans" holds cut answers and "cansO" the full ones every later
// cut starts from, so a tick must reach "cansO" too or the next cut undoes
// it. A full answer stays while its cut is still correct; a newly correct
// cut stands for the full answers of the votes cut to it, or for itself
// when no vote was (a typed answer).
void setFullCorrect(QDomElement &question, const QStringList &correct)
{
    QSet<QString> wanted;
    for (const QString &answer : correct)
        wanted << SessionRecord::answerKey(answer);
    QStringList full;
    QSet<QString> fullKeys;
    QSet<QString> covered;
    const auto add = [&](const QString &answer) {
        const QString key = SessionRecord::answerKey(answer);
        if (!fullKeys.contains(key)) {
            full << answer.trimmed();
            fullKeys << key;
        }
    };
    for (const QString &answer : question.attribute(kOriginalCorrect).split(QLatin1Char('|'))) {
        const QString cut = SessionRecord::answerKey(cutAsStored(question, answer));
        if (answer.trimmed().isEmpty() || !wanted.contains(cut))
            continue;
        add(answer);
        covered << cut;
    }
    const QList<QDomElement> votes = childElements(question, ClsXml::qVoting_TG);
    for (const QString &answer : correct) {
        const QString key = SessionRecord::answerKey(answer);
        if (covered.contains(key))
            continue;
        covered << key;
        bool found = false;
        for (const QDomElement &vote : votes) {
            const QString kept = vote.attribute(kOriginalAnswer);
            const QString original = kept.isEmpty() ? vote.attribute(ClsXml::qFinalAnswer_TG) : kept;
            // A "|" would read back as two answers.
            if (original.trimmed().isEmpty() || original.contains(QLatin1Char('|'))
                || SessionRecord::answerKey(vote.attribute(ClsXml::qFinalAnswer_TG)) != key)
                continue;
            add(original);
            found = true;
        }
        if (!found)
            add(answer);
    }
    if (full.isEmpty())
        question.removeAttribute(kOriginalCorrect);
    else
        question.setAttribute(kOriginalCorrect, full.join(QLatin1Char('|')));
}

// The question's response rows that answer names, by the one answer rule:
// rows differing only in case or in blanks around them are one response.
QList<QDomElement> rowsOf(const QDomElement &question, const QString &answer)
{
    QList<QDomElement> rows;
    const QString wanted = SessionRecord::answerKey(answer);
    for (const QDomElement &row : childElements(question, ClsXml::qResponseRow_TAG)) {
        if (SessionRecord::answerKey(rowKey(row)) == wanted)
            rows << row;
    }
    return rows;
}

// The entry attribute of a choice question for key, found without regard to
// case (records from elsewhere spell them resp_A). Other spellings of the same
// key are removed, so no edit leaves two entries whose order on disk (the
// DOM's hash order) would decide which one scores; their votes are added to
// the kept entry's count. The lower-case spelling, the one scoring prefers,
// is kept when there; otherwise the first spelling in name order, as scoring
// reads it too; without any, the lower-case name, which does not exist yet.
QString takeResponseAttribute(QDomElement &question, const QString &key)
{
    const QString prefix = ClsXml::qResponsePfx_TG + QLatin1Char('_');
    const QString wanted = SessionRecord::answerKey(key);
    QStringList names;
    const QDomNamedNodeMap attributes = question.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QString name = attributes.item(i).toAttr().name();
        if (name.startsWith(prefix) && SessionRecord::answerKey(name.mid(prefix.size())) == wanted)
            names << name;
    }
    const QString lower = responseAttribute(wanted);
    std::sort(names.begin(), names.end());
    const QString kept = names.contains(lower) ? lower : names.value(0, lower);
    if (names.size() < 2)
        return kept;
    int votes = 0;
    for (const QString &name : qAsConst(names)) {
        votes += wholeNumber(countOf(question.attribute(name)));
        if (name != kept)
            question.removeAttribute(name);
    }
    const QString value = question.attribute(kept);
    const int delimiter = value.indexOf(ClsXml::responseTag_Delimiter);
    question.setAttribute(kept, QString::number(votes) + (delimiter < 0 ? QString() : value.mid(delimiter)));
    return kept;
}

// Replaces the question's correct-answer list by one row per part of text.
void setCorrectList(QDomElement &question, const QString &text)
{
    for (const QDomElement &list : childElements(question, ClsXml::qCorrectAnswerList_TG))
        removeElement(list);
    // Capitals that keep the spelling ("STRAßE", "ΛΌΓΟΣ").
    const QString upper = SessionRecord::answerShown(text.trimmed());
    if (upper.isEmpty())
        return;
    QDomDocument doc = question.ownerDocument();
    QDomElement list = doc.createElement(ClsXml::qCorrectAnswerList_TG);
    for (const QString &part : upper.split(QLatin1Char('|'))) {
        QDomElement row = doc.createElement(ClsXml::qCorrectAnswerRow_TG);
        row.setAttribute(ClsXml::qCorrectAnswer_TG, part);
        list.appendChild(row);
    }
    QDomNode before = question.firstChild();
    question.insertBefore(list, before);
}

// Replaces the question's response list by one row per key (its text in
// lower case) with its count and points; no rows leave no list. kept rows
// (copies made before) go into the new list as they were.
struct ResponseRow
{
    int count = 0;
    double points = 0;
    QString text; // in lower case, as the row is named; the key when empty
};

// A row's name for an answer: trimmed, in lower case, as rows have always
// been named. Not its key: "straße" folds to "strasse", and the review shows
// a row by its name.
QString rowText(const QString &answer)
{
    return answer.normalized(QString::NormalizationForm_C)
        .trimmed()
        .toLower()
        .normalized(QString::NormalizationForm_C);
}

QDomElement responseRow(QDomDocument doc, const QString &lower, const QString &exact, const QString &countPoints)
{
    QDomElement row = doc.createElement(ClsXml::qResponseRow_TAG);
    row.setAttribute(ClsXml::qResponseLowerString_TAG, lower);
    row.setAttribute(ClsXml::qResponseCountPoint_TAG, countPoints);
    row.setAttribute(ClsXml::qResponseExactString_TAG, exact);
    return row;
}

// Every response row of the question goes, in a list or not (the readers
// take a row anywhere in its question); rows come in one list before the
// first vote.
void replaceResponseRows(QDomElement &question, const QList<QDomElement> &rows)
{
    for (const QDomElement &list : childElements(question, ClsXml::qResponseList_TAG))
        removeElement(list);
    for (const QDomElement &row : childElements(question, ClsXml::qResponseRow_TAG))
        removeElement(row);
    if (rows.isEmpty())
        return;
    QDomDocument doc = question.ownerDocument();
    QDomElement list = doc.createElement(ClsXml::qResponseList_TAG);
    for (const QDomElement &row : rows)
        list.appendChild(row);
    QDomElement firstVote;
    for (QDomElement child = question.firstChildElement(); !child.isNull() && firstVote.isNull();
         child = child.nextSiblingElement()) {
        if (localName(child) == ClsXml::qVoting_TG)
            firstVote = child;
    }
    question.insertBefore(list, firstVote);
}

void replaceResponseList(QDomElement &question, const QMap<QString, ResponseRow> &rows,
                         const QList<QDomElement> &kept = {})
{
    QDomDocument doc = question.ownerDocument();
    QList<QDomElement> made;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QString text = it->text.isEmpty() ? it.key() : it->text;
        made << responseRow(doc, text, SessionRecord::answerShown(text),
                            QString::number(it->count) + ClsXml::responseTag_Delimiter + points(it->points));
    }
    replaceResponseRows(question, made + kept);
}

// The first question with that index, as the record readers take it.
QDomElement questionOf(const QDomElement &root, int idx)
{
    for (const QDomElement &question : questionsOf(root)) {
        if (indexOf(question) == idx)
            return question;
    }
    return QDomElement();
}

// The record's bytes as a document to edit, when the record readers take
// them: their verdict is the one verdict, so the gradebook never scores a
// session whose record the review calls damaged. The document comes from the
// stream reader the checked reading uses, without namespaces, so names,
// prefixes and their declarations are written back as they were.
bool documentOf(const QByteArray &bytes, QDomDocument *doc, QString *error)
{
    doc->clear();
    const SessionRecord record = SessionRecord::fromBytes(bytes);
    if (!record.loaded) {
        *error = record.error;
        return false;
    }
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    QString message;
    int line = 0;
    if (!doc->setContent(&reader, false, &message, &line)) {
        doc->clear();
        *error = QStringLiteral("line %1: %2").arg(line).arg(message);
        return false;
    }
    return true;
}

QByteArray readRecord(const QString &path, bool *read)
{
    QFile file(path);
    *read = file.open(QIODevice::ReadOnly);
    return *read ? XmlGuard::readAtMost(&file, XmlGuard::kDefaultMaxBytes + 1) : QByteArray();
}

// The text of an edited document. Edits write UTF-8; a declaration kept
// from another tool's record may name ISO-8859-1 or UTF-16, so it is made
// to name UTF-8, keeping its version and standalone.
QString textOf(QDomDocument &doc)
{
    QDomProcessingInstruction declaration = doc.firstChild().toProcessingInstruction();
    if (!declaration.isNull() && declaration.target() == QLatin1String("xml")) {
        const auto valueOf = [&declaration](const QString &name) {
            const QRegularExpression pattern(name + QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
            const QRegularExpressionMatch match = pattern.match(declaration.data());
            return match.hasMatch() ? match.captured(1) + match.captured(2) : QString();
        };
        const QString version = valueOf(QStringLiteral("version"));
        const QString standalone = valueOf(QStringLiteral("standalone"));
        QString data = QStringLiteral("version=\"%1\" encoding=\"UTF-8\"")
                           .arg(version.isEmpty() ? QStringLiteral("1.0") : version);
        if (!standalone.isEmpty())
            data += QStringLiteral(" standalone=\"%1\"").arg(standalone);
        declaration.setData(data);
    }
    return doc.toString(1);
}

// Whether the record at path may be replaced. The owner's write bit too: a
// record made read-only stays untouched even for a user whom the file system
// would let write.
bool replaceable(const QString &path)
{
    const QFileInfo file = clsSession::recordFile(path);
    return file.isFile() && file.isWritable() && file.permission(QFileDevice::WriteOwner);
}

} // namespace

QFileInfo clsSession::recordFile(const QString &path)
{
    QFileInfo file(path);
    // Missing for the moment another program's replace takes on some file
    // systems (a FUSE mount hides the record it replaces): looked at again
    // once it is back, not taken for gone.
    if (!file.isFile() && FileSystem::isBack(path))
        file.refresh();
    return file;
}

bool clsSession::editable(const QString &path)
{
    if (m_deleted)
        return false;
    if (isLoaded() && replaceable(path))
        return true;
    // Deleted meanwhile (in another window or on another computer; a rescore
    // since found no record): the teacher is told that, not that the disk
    // failed.
    if (FileSystem::inspect(path) == FileSystem::Kind::Missing && !FileSystem::isBack(path))
        m_editError = tr("The session record was not changed: %1").arg(tr("it is no longer in the course folder."));
    return false;
}

bool clsSession::isDamagedRecord(const QString &path)
{
    if (!recordFile(path).isFile())
        return false;
    bool read = false;
    const QByteArray bytes = readRecord(path, &read);
    if (!read)
        return false;
    QDomDocument doc;
    QString error;
    return !documentOf(bytes, &doc, &error);
}

bool clsSession::saveXmlFile(const QString &text, const QString &path)
{
    QString error;
    return rewriteRecord(path, Writer::Gradebook, [&](QFile *, QByteArray *bytes) {
               *bytes = text.toUtf8();
               return Change::Write;
           }, &error)
        == Rewrite::Written;
}

QRecursiveMutex &clsSession::recordWrites()
{
    static QRecursiveMutex mutex;
    return mutex;
}

clsSession::Rewrite clsSession::rewriteRecord(const QString &path, Writer writer,
                                              const std::function<Change(QFile *record, QByteArray *bytes)> &change,
                                              QString *error)
{
    // Far more than two programs changing one record at once ever need.
    constexpr int kAttempts = 50;
    // What the interface waits at most for another program that keeps
    // replacing the record (a 2 MB record saved every 100 ms elsewhere
    // outlasts every attempt). A class session's own record, written off
    // the interface thread, has every attempt: its failure ends the session.
    constexpr std::chrono::seconds kPatience(5);
    QMutexLocker lock(&recordWrites());
    const bool keepTime = writer == Writer::Gradebook && isDatedByFileTime(path);
    const auto deadline = FileSystem::waitClockNow() + kPatience;
    QString reason;
    bool changedElsewhere = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0 && writer == Writer::Gradebook && FileSystem::waitClockNow() >= deadline)
            break;
        changedElsewhere = false;
        QFile file(path);
        FileSystem::FileState read;
        bool opened = file.open(QIODevice::ReadOnly);
        if (opened) {
            read = FileSystem::stateOf(file);
        } else if (writer == Writer::ClassSession) {
            // Its own record, written whole whatever it holds. One there
            // again, missing only for the moment another program's replace
            // took, is read for the name the gradebook may have stored.
            read = FileSystem::stateAt(path);
            opened = read.exists && file.open(QIODevice::ReadOnly);
            if (opened)
                read = FileSystem::stateOf(file);
        } else if (FileSystem::isBack(path)) {
            // Unreadable, or missing for the moment another program's
            // rename took: read again.
            reason = file.errorString();
            continue;
        } else {
            // A share that lost its server cannot say whether the record is
            // there: an error, not a record gone.
            const FileSystem::FileState now = FileSystem::stateAt(path);
            if (now.error == 0)
                return Rewrite::Gone;
            reason = QString::fromLocal8Bit(std::strerror(now.error));
            break;
        }
        QByteArray bytes;
        const Change made = change(opened ? &file : nullptr, &bytes);
        file.close();
        if (made == Change::Keep)
            return Rewrite::Kept;
        if (made == Change::Refuse)
            return Rewrite::Refused;
        switch (SaveFile::writeIfUnchanged(path, bytes, read, keepTime, &reason)) {
        case SaveFile::Replaced::Done:
            return Rewrite::Written;
        case SaveFile::Replaced::Changed:
            changedElsewhere = true;
            continue; // read again: this change goes on top of the other
        case SaveFile::Replaced::Gone:
            if (writer == Writer::Gradebook && !FileSystem::isBack(path))
                return Rewrite::Gone;
            continue; // a class session's record is made again
        case SaveFile::Replaced::Failed:
            // Where a rename over a file is two steps (exFAT's FUSE driver),
            // another program's save fails this one's: read again.
            const FileSystem::FileState now = FileSystem::stateAt(path);
            if (now.error == 0 && now != read) {
                changedElsewhere = true;
                continue;
            }
            break;
        }
        break;
    }
    if (changedElsewhere)
        reason = QStringLiteral("another program kept changing it (%1)").arg(reason);
    logError(QtWarningMsg, QStringLiteral("clsSession: %1 was not written: %2").arg(path, reason));
    if (error)
        *error = reason;
    return changedElsewhere ? Rewrite::Busy : Rewrite::Failed;
}

bool clsSession::editRecord(const std::function<Edit(QDomElement &root)> &edit, const QString &missing)
{
    return editFile(filePath, edit, missing);
}

bool clsSession::editFile(const QString &path, const std::function<Edit(QDomElement &root)> &edit,
                          const QString &missing)
{
    m_editError.clear();
    if (!editable(path))
        return false;
    const bool own = path == filePath;
    bool notFound = false;
    bool unreadable = false;
    SessionRecord edited;
    QString error;
    // Made again on the file as it stands should another program have
    // replaced it since it was read.
    const Rewrite done = rewriteRecord(path, Writer::Gradebook, [&](QFile *record, QByteArray *bytes) {
        notFound = false;
        unreadable = false;
        QDomDocument doc;
        QString unread;
        if (!documentOf(XmlGuard::readAtMost(record, XmlGuard::kDefaultMaxBytes + 1), &doc, &unread)) {
            logError(QtWarningMsg, QStringLiteral("clsSession: %1 does not read: %2").arg(path, unread));
            unreadable = true;
            return Change::Refuse;
        }
        const QString unchanged = textOf(doc);
        QDomElement root = doc.documentElement();
        switch (edit(root)) {
        case Edit::Changed:
            break;
        case Edit::AlreadySo:
            return Change::Keep;
        case Edit::NotFound:
            notFound = true;
            return Change::Refuse;
        }
        const QString text = textOf(doc);
        // An edit that leaves the document as it was leaves the file alone,
        // its bytes and its time.
        if (text == unchanged)
            return Change::Keep;
        // Only a readable record replaces the file; once written, that
        // reading is the session's record and the file is not read again.
        *bytes = text.toUtf8();
        edited = SessionRecord::fromBytes(*bytes);
        return edited.loaded ? Change::Write : Change::Refuse;
    }, &error);
    switch (done) {
    case Rewrite::Written:
        if (own) {
            m_record = std::move(edited);
            score();
        }
        return true;
    case Rewrite::Kept:
        return true;
    case Rewrite::Gone:
        // Deleted meanwhile (in another window or on another computer): the
        // edit is not stored, and the record is not made again for it.
        m_editError = tr("The session record was not changed: %1").arg(tr("it is no longer in the course folder."));
        return false;
    case Rewrite::Busy:
        m_editError = tr("The session record was not changed: %1")
                          .arg(tr("another program keeps changing it. Try again in a moment."));
        break;
    case Rewrite::Refused:
        if (notFound) {
            // What the session shows is not what the file holds: saying the
            // change was stored would be untrue.
            m_editError = tr("The session record was not changed: %1").arg(missing);
            logError(QtWarningMsg, QStringLiteral("clsSession: %1 not changed: %2").arg(path, missing));
            return false;
        }
        if (unreadable)
            return false;
        break;
    case Rewrite::Failed:
        break;
    }
    if (own)
        processScoringInfo();
    return false;
}

bool clsSession::setSessionScoring(double c, double r, const QString &requirement, double P, double K)
{
    return editRecord([&](QDomElement &root) {
        if (isParticipationRule(requirement)) {
            // Counted in the record being written, which another copy of
            // the session may have changed since this one read it.
            const QString stored = root.attribute(ClsXml::qMinRep_TG);
            const QString minimum = minimumRepliesText(requirement, undeletedQuestionsOf(root), stored);
            if (minimum != stored)
                root.setAttribute(ClsXml::qMinRep_TG, minimum);
            root.setAttribute(ClsXml::qRoot_MinParticipationRequiredSetting_TG, requirement);
        }
        if (K >= 0)
            root.setAttribute(ClsXml::qPerf_TG, points(K));
        if (P >= 0)
            root.setAttribute(ClsXml::qPart_TG, points(P));
        for (QDomElement question : questionsOf(root)) {
            const QString correct = question.attribute(ClsXml::qCorrectAnswer_TG).trimmed();
            // Responses and correct answers meet by their answer key, so a
            // row " Paris" or "paris\n" is the correct answer "PARIS".
            QMap<QString, double> pointsOfKey;
            QHash<QString, int> counts;
            QHash<QString, QString> textOf; // the first row's name, else the correct answer's
            for (const QString &answer : correct.split(QLatin1Char('|'))) {
                if (!answer.trimmed().isEmpty())
                    pointsOfKey.insert(SessionRecord::answerKey(answer), r + c);
            }
            question.setAttribute(ClsXml::qAnyResponsePoints, points(r));
            if (isTextType(question)) {
                for (const QDomElement &row : childElements(question, ClsXml::qResponseRow_TAG)) {
                    const QString key = SessionRecord::answerKey(rowKey(row));
                    if (key.isEmpty())
                        continue;
                    if (!pointsOfKey.contains(key))
                        pointsOfKey.insert(key, r);
                    if (!textOf.contains(key))
                        textOf.insert(key, rowText(rowKey(row)));
                    // Rows of one key become one: their votes add up.
                    counts[key] += wholeNumber(countOf(row.attribute(ClsXml::qResponseCountPoint_TAG)).trimmed());
                }
                for (const QString &answer : correct.split(QLatin1Char('|'))) {
                    const QString key = SessionRecord::answerKey(answer);
                    if (!key.isEmpty() && !textOf.contains(key))
                        textOf.insert(key, rowText(answer));
                }
                QMap<QString, ResponseRow> rows;
                for (auto it = pointsOfKey.cbegin(); it != pointsOfKey.cend(); ++it)
                    rows.insert(it.key(), {counts.value(it.key()), it.value(), textOf.value(it.key())});
                replaceResponseList(question, rows);
            } else {
                const QDomNamedNodeMap attributes = question.attributes();
                const QString prefix = ClsXml::qResponsePfx_TG + QLatin1Char('_');
                for (int i = 0; i < attributes.count(); ++i) {
                    const QDomAttr attribute = attributes.item(i).toAttr();
                    if (!attribute.name().startsWith(ClsXml::qResponsePfx_TG))
                        continue;
                    // resp_B is the entry of the correct answer b.
                    const QString key = SessionRecord::answerKey(QString(attribute.name()).remove(prefix));
                    if (key.isEmpty())
                        continue;
                    if (!pointsOfKey.contains(key))
                        pointsOfKey.insert(key, r);
                }
                for (auto it = pointsOfKey.cbegin(); it != pointsOfKey.cend(); ++it) {
                    const QString name = takeResponseAttribute(question, it.key());
                    question.setAttribute(name, QString::number(wholeNumber(countOf(question.attribute(name)).trimmed()))
                                                    + ClsXml::responseTag_Delimiter + points(it.value()));
                }
            }
            question.setAttribute(ClsXml::qCorrectAnswerPoints_TG, points(c));
        }
        return Edit::Changed;
    });
}

bool clsSession::setResponsePoints(int idx, const QString &response, double newPoints, bool reload)
{
    Q_UNUSED(reload)
    return editRecord([&](QDomElement &root) {
        for (const QDomElement &question : questionsOf(root)) {
            if (indexOf(question) != idx)
                continue;
            const QString key = response.trimmed();
            if (isTextType(question)) {
                // Every row of the key: responses differing only in case share
                // it, and a vote earns the points of the first of them.
                const QList<QDomElement> rows = rowsOf(question, response);
                for (QDomElement row : rows) {
                    const QString value = row.attribute(ClsXml::qResponseCountPoint_TAG);
                    row.setAttribute(ClsXml::qResponseCountPoint_TAG,
                                     countOf(value) + ClsXml::responseTag_Delimiter + points(newPoints));
                }
                return rows.isEmpty() ? Edit::NotFound : Edit::Changed;
            }
            QDomElement edited = question;
            const int before = edited.attributes().count();
            const QString name = takeResponseAttribute(edited, key);
            if (!edited.hasAttribute(name))
                return Edit::NotFound;
            const QString value = edited.attribute(name);
            const QString changed = countOf(value) + ClsXml::responseTag_Delimiter + points(newPoints);
            if (value.trimmed() == changed.trimmed() && edited.attributes().count() == before)
                return Edit::AlreadySo;
            edited.setAttribute(name, changed);
            return Edit::Changed;
        }
        return Edit::NotFound;
    }, tr("question %1 has no response \"%2\".").arg(idx).arg(response.trimmed()));
}

QString clsSession::correctAnswerRefusal(const QString &answer)
{
    if (!answer.contains(QLatin1Char('|')))
        return QString();
    return tr("\"%1\" cannot be marked correct: the session record separates correct answers with \"|\". "
              "Give its response points instead.")
        .arg(answer.trimmed());
}

bool clsSession::setCorrectAnswer(int idx, const QMap<QString, double> &answers, bool reload)
{
    Q_UNUSED(reload)
    m_editError.clear();
    QStringList keys;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const QString refusal = correctAnswerRefusal(it.key());
        if (!refusal.isEmpty()) {
            // Stored, it would be read back as other answers.
            m_editError = refusal;
            return false;
        }
        if (!it.key().trimmed().isEmpty())
            keys << it.key().trimmed();
    }
    const QString text = keys.join(QLatin1Char('|'));
    // A question without "anypt" adds its own extra points, and without
    // "anspt" either, its correct answers are worth what scoring derived.
    double extra = 0;
    double derivedCorrect = 0;
    for (int q = 0; q < m_record.questions.size(); ++q) {
        if (m_record.questions.at(q).idx == idx) {
            extra = m_scored.at(q).anyAnswerPoints;
            derivedCorrect = m_scored.at(q).correctAnswerPoints;
            break;
        }
    }
    return editRecord([&](QDomElement &root) {
        for (QDomElement question : questionsOf(root)) {
            if (indexOf(question) != idx)
                continue;
            const QString stored = question.attribute(ClsXml::qCorrectAnswer_TG).trimmed();
            // The same answers by the answer rule: "STRASSE" is "straße".
            const auto keysOf = [](const QString &joined) {
                QStringList keys;
                for (const QString &part : joined.split(QLatin1Char('|')))
                    keys << SessionRecord::answerKey(part);
                return keys;
            };
            if (keysOf(stored) == keysOf(text))
                return Edit::AlreadySo;
            const bool rows = isTextType(question);
            // A question without "anypt" (a converted older record) gives any
            // answer what its scoring derived; a demoted answer gets the same.
            const double any = question.hasAttribute(ClsXml::qAnyResponsePoints)
                                   ? SessionRecord::number(question.attribute(ClsXml::qAnyResponsePoints))
                                   : extra;
            const QString anyText = points(any);
            const double worth = (question.hasAttribute(ClsXml::qAnyResponsePoints)
                                      ? SessionRecord::number(question.attribute(ClsXml::qCorrectAnswerPoints_TG))
                                      : derivedCorrect)
                                 + any;
            const auto isNew = [&keys](const QString &answer) {
                for (const QString &key : keys) {
                    if (clsSession::answersMatch(key, answer))
                        return true;
                }
                return false;
            };
            QStringList old;
            for (const QString &answer : stored.split(QLatin1Char('|'))) {
                if (answer.trimmed().isEmpty())
                    continue;
                old << answer.trimmed();
                if (isNew(answer))
                    continue;
                // No longer correct: back to the points for any answer, in
                // every row of the answer, as setResponsePoints writes them.
                const QString key = SessionRecord::answerKey(answer);
                if (rows) {
                    for (QDomElement row : rowsOf(question, answer)) {
                        const QString value = row.attribute(ClsXml::qResponseCountPoint_TAG);
                        if (wholeNumber(countOf(value)) > 0)
                            row.setAttribute(ClsXml::qResponseCountPoint_TAG,
                                             countOf(value) + ClsXml::responseTag_Delimiter
                                                 + anyText);
                    }
                } else {
                    const QString name = takeResponseAttribute(question, key);
                    if (!question.hasAttribute(name))
                        continue;
                    const QString value = question.attribute(name);
                    const QString type = question.attribute(ClsXml::qType_TG, QStringLiteral("MC")).trimmed().toUpper();
                    if (wholeNumber(countOf(value)) > 0 || type == QLatin1String("MC"))
                        question.setAttribute(name, countOf(value) + ClsXml::responseTag_Delimiter + anyText);
                    else
                        question.removeAttribute(name);
                }
            }
            if (rows)
                setCorrectList(question, text);
            question.setAttribute(ClsXml::qCorrectAnswer_TG, text);
            if (question.hasAttribute(kOriginalCorrect))
                setFullCorrect(question, keys);
            for (const QString &answer : keys) {
                bool wasCorrect = false;
                for (const QString &previous : old)
                    wasCorrect = wasCorrect || answersMatch(previous, answer);
                if (wasCorrect)
                    continue;
                const QString key = SessionRecord::answerKey(answer);
                if (rows) {
                    for (QDomElement row : rowsOf(question, answer)) {
                        row.setAttribute(ClsXml::qResponseCountPoint_TAG,
                                         countOf(row.attribute(ClsXml::qResponseCountPoint_TAG))
                                             + ClsXml::responseTag_Delimiter + points(worth));
                    }
                } else {
                    const QString name = takeResponseAttribute(question, key);
                    const QString value = question.attribute(name, QStringLiteral("0"));
                    question.setAttribute(name, countOf(value) + ClsXml::responseTag_Delimiter + points(worth));
                }
            }
            return Edit::Changed;
        }
        return Edit::NotFound;
    }, tr("it has no question %1.").arg(idx));
}

bool clsSession::setSessionName(const QString &name)
{
    return editRecord([&](QDomElement &root) {
        root.setAttribute(ClsXml::qSessionName_TG, name);
        return Edit::Changed;
    });
}

bool clsSession::needsStoredName() const
{
    return isLoaded() && !m_deleted && !hasStoredSessionName();
}

void clsSession::setDefaultSessionName(const QString &name)
{
    m_defaultName = name;
}

clsSession::NameStore clsSession::storeSessionName(const QString &path, const QString &name)
{
    if (!replaceable(path))
        return NameStore::NotWritten;
    bool named = false;
    QString error;
    // Stored into the record as it stands when it is replaced: an edit made
    // meanwhile elsewhere stays, and a record deleted meanwhile stays gone.
    const Rewrite done = rewriteRecord(path, Writer::Gradebook, [&](QFile *record, QByteArray *bytes) {
        named = false;
        const QByteArray read = XmlGuard::readAtMost(record, XmlGuard::kDefaultMaxBytes + 1);
        // Grown past what a record may be: never written back cut.
        if (read.size() > XmlGuard::kDefaultMaxBytes)
            return Change::Refuse;
        switch (RecordRoot::setBlank(read, ClsXml::qSessionName_TG, name, bytes)) {
        case RecordRoot::Result::Set:
            return Change::Write;
        case RecordRoot::Result::AlreadySet:
            // Named since it was read (a rename in another window, another
            // computer's load): that name stays.
            named = true;
            return Change::Keep;
        case RecordRoot::Result::NotPlain:
            break;
        }
        QDomDocument doc;
        QString unread;
        if (!documentOf(read, &doc, &unread))
            return Change::Refuse;
        QDomElement root = doc.documentElement();
        if (!root.attribute(ClsXml::qSessionName_TG).trimmed().isEmpty()) {
            named = true;
            return Change::Keep;
        }
        root.setAttribute(ClsXml::qSessionName_TG, name);
        *bytes = textOf(doc).toUtf8();
        return SessionRecord::fromBytes(*bytes).loaded ? Change::Write : Change::Refuse;
    }, &error);
    if (done == Rewrite::Written)
        return NameStore::Stored;
    return done == Rewrite::Kept && named ? NameStore::AlreadyNamed : NameStore::NotWritten;
}

namespace {

// The name the root of a record's bytes holds in *name, empty for none;
// only the root's start tag is read, which the lock is held for. False when
// the bytes end before that tag does or hold no readable root.
bool storedNameIn(const QByteArray &bytes, QString *name)
{
    QString value;
    if (!RecordRoot::plainValue(bytes, ClsXml::qSessionName_TG, &value)) {
        SessionRecord root;
        if (!SessionRecord::readRoot(bytes, &root))
            return false;
        value = root.sessionName;
    }
    *name = value.trimmed().isEmpty() ? QString() : value;
    return true;
}

// The name the record open in file holds, empty for none or an unreadable file.
QString storedNameAt(QFile *file)
{
    // The root's start tag lies near the beginning: the rest is read only
    // where the tag does not end there.
    QString name;
    if (!storedNameIn(file->read(64 * 1024), &name) && file->seek(0))
        storedNameIn(XmlGuard::readAtMost(file, XmlGuard::kDefaultMaxBytes), &name);
    return name;
}

} // namespace

QString clsSession::writeClassSessionRecord(const QString &path, const QString &copyPath, QByteArray text,
                                            QString *error)
{
    {
        // A class session writes its record without a name: the gradebook,
        // here or on another computer, may have named or renamed it since,
        // up to the moment the record is replaced.
        QString own;
        storedNameIn(text, &own);
        const QByteArray unnamed = text;
        const Rewrite done = rewriteRecord(path, Writer::ClassSession, [&](QFile *record, QByteArray *bytes) {
            *bytes = unnamed;
            text = unnamed;
            const QString name = own.isEmpty() && record ? storedNameAt(record) : QString();
            QByteArray named;
            if (!name.isEmpty()
                && RecordRoot::setBlank(unnamed, ClsXml::qSessionName_TG, name, &named) == RecordRoot::Result::Set)
                text = *bytes = named;
            return Change::Write;
        }, error);
        if (done != Rewrite::Written)
            return path;
    }
    // The copy is the class session's alone, which no edit touches: the
    // interface's edits need not wait for its save too.
    if (!copyPath.trimmed().isEmpty() && !SaveFile::write(copyPath, text, error))
        return copyPath;
    return QString();
}

int clsSession::getSigCharacters(int idx) const
{
    const SessionRecord::Question *found = question(idx);
    if (!found)
        return 16;
    const QString type = found->type.toUpper();
    if (type != QLatin1String("NU") && type != QLatin1String("AN"))
        return 16;
    if (found->sig.isEmpty())
        return type == QLatin1String("NU") ? 8 : 16;
    bool ok = false;
    const int sig = found->sig.toInt(&ok);
    return ok ? sig : 0;
}

QString clsSession::doSigChanges(double x, unsigned int n)
{
    return SignificantDigits::truncate(x, n);
}

bool clsSession::setSigCharacters(unsigned int idx, unsigned int n)
{
    m_editError.clear();
    if (n < 1 || n > 8)
        return false;
    return editRecord([&](QDomElement &root) {
        for (QDomElement question : questionsOf(root)) {
            if (indexOf(question) != int(idx)
                || question.attribute(ClsXml::qType_TG, QStringLiteral("MC")).trimmed().toUpper() != QLatin1String("NU"))
                continue;
            // As the review shows it: 8 digits when the question sets none.
            const QString sig = question.attribute(ClsXml::qSigChar_TG).trimmed();
            bool ok = false;
            const unsigned int current = sig.toUInt(&ok);
            if ((ok ? current : (sig.isEmpty() ? 8u : 0u)) == n)
                return Edit::AlreadySo;
            const auto cut = [n](const QString &text) {
                bool read = false;
                const double value = SessionRecord::number(text, &read);
                return read ? doSigChanges(value, n) : text.trimmed();
            };
            // The largest points of the old responses by their cut text, and
            // by their own text for answers that come back longer.
            QHash<QString, double> oldPoints;
            QHash<QString, double> cutPoints;
            // Rows of answers the number rule does not read ("1 000", a
            // word) are no cut's: they stay as they were, votes and points.
            QList<QDomElement> kept;
            for (const QDomElement &row : childElements(question, ClsXml::qResponseRow_TAG)) {
                // Read as scoring reads a row: other tools write its text alone.
                const QString key = SessionRecord::answerKey(rowKey(row));
                bool number = false;
                SessionRecord::number(key, &number);
                if (!number) {
                    kept << row.cloneNode(true).toElement();
                    continue;
                }
                const double earned = pointsOf(row.attribute(ClsXml::qResponseCountPoint_TAG));
                oldPoints[key] = std::max(oldPoints.value(key, earned), earned);
                const QString cutKey = cut(key);
                cutPoints[cutKey] = std::max(cutPoints.value(cutKey, earned), earned);
            }
            const unsigned int oldSig = ok ? current : 8;
            QMap<QString, int> votes;
            QHash<QString, double> earnedBy;
            for (QDomElement vote : childElements(question, ClsXml::qVoting_TG)) {
                const QString full = vote.attribute(kOriginalAnswer, vote.attribute(ClsXml::qFinalAnswer_TG)).trimmed();
                bool isNumber = false;
                const double value = SessionRecord::number(full, &isNumber);
                if (full.isEmpty() || !isNumber)
                    continue; // no answer, or an anonymous one: nothing to cut
                const QString text = doSigChanges(value, n);
                vote.setAttribute(kOriginalAnswer, full);
                vote.setAttribute(ClsXml::qFinalAnswer_TG, text);
                ++votes[text];
                // The largest of the rows found; a penalty (negative points)
                // stays one, and an answer without a row earns nothing.
                const QString asBefore = doSigChanges(value, oldSig);
                QList<double> found;
                if (cutPoints.contains(text))
                    found << cutPoints.value(text);
                if (oldPoints.contains(asBefore))
                    found << oldPoints.value(asBefore);
                const double earned = found.isEmpty() ? 0 : *std::max_element(found.cbegin(), found.cend());
                earnedBy[text] = std::max(earnedBy.value(text, earned), earned);
            }
            if (votes.isEmpty())
                return Edit::NotFound;
            question.setAttribute(ClsXml::qSigChar_TG, QString::number(n));
            QMap<QString, ResponseRow> rows;
            for (auto it = votes.cbegin(); it != votes.cend(); ++it)
                rows.insert(it.key(), {it.value(), earnedBy.value(it.key()), QString()});
            replaceResponseList(question, rows, kept);
            const QString fullCorrect = question.attribute(kOriginalCorrect, question.attribute(ClsXml::qCorrectAnswer_TG))
                                            .trimmed();
            if (!fullCorrect.isEmpty()) {
                QStringList cutCorrect;
                for (const QString &part : fullCorrect.split(QLatin1Char('|'))) {
                    if (part.trimmed().isEmpty())
                        continue;
                    const QString text = cut(part);
                    if (!cutCorrect.contains(text))
                        cutCorrect << text;
                }
                question.setAttribute(kOriginalCorrect, fullCorrect);
                question.setAttribute(ClsXml::qCorrectAnswer_TG, cutCorrect.join(QLatin1Char('|')));
                setCorrectList(question, cutCorrect.join(QLatin1Char('|')));
            }
            return Edit::Changed;
        }
        return Edit::NotFound;
    }, tr("it has no numeric answer to question %1.").arg(idx));
}

bool clsSession::helper_ApplyAndSave(const QString &stylesheet, const QString &path)
{
    m_editError.clear();
    if (!editable(path))
        return false;
    QString error;
    return rewriteRecord(path, Writer::Gradebook, [&](QFile *record, QByteArray *bytes) {
               QString text;
               if (XmlFileHandler::applyTemplate(stylesheet, XmlGuard::readAtMost(record, XmlGuard::kDefaultMaxBytes + 1),
                                                 text) != XmlFileHandler::Done)
                   return Change::Refuse;
               // Only a readable record replaces the file.
               *bytes = text.toUtf8();
               return SessionRecord::fromBytes(*bytes).loaded ? Change::Write : Change::Refuse;
           }, &error)
        == Rewrite::Written;
}

bool clsSession::setSigCharactersForAN(const QString &path, unsigned int idx, unsigned int n)
{
    m_editError.clear();
    if (n < 1)
        return false;
    const QString record = path.trimmed().isEmpty() ? filePath : path;
    // An anonymous question's votes all read "%ap%": its response rows are the
    // only record of what was answered, and rebuilding them from the votes
    // would lose it for good. Such a question is left as it is.
    const SessionRecord read = record == filePath ? m_record : SessionRecord::read(record);
    for (const SessionRecord::Question &question : read.questions) {
        if (question.idx != int(idx))
            continue;
        for (const SessionRecord::Vote &vote : question.votes) {
            if (read.text(vote.answer).compare(kAnonymousAnswer, Qt::CaseInsensitive) == 0) {
                processScoringInfo();
                return true;
            }
        }
    }
    // Edited in the document like every other edit: a stylesheet's output
    // writes line breaks and tabs inside values raw, and a reader takes them
    // for blanks, so students' multi-line answers would lose their lines.
    const bool done = editFile(record, [&](QDomElement &root) {
        QDomElement question = questionOf(root, int(idx));
        if (question.isNull())
            return Edit::NotFound;
        // As the review shows it: 16 characters when the question sets none.
        const QString sig = question.attribute(ClsXml::qSigChar_TG).trimmed();
        bool ok = false;
        const unsigned int current = sig.toUInt(&ok);
        if ((ok ? current : (sig.isEmpty() ? 16u : 0u)) == n)
            return Edit::AlreadySo;
        struct OldRow
        {
            QString text; // as the row names it, in lower case
            QString key;
            QString points;
            double value;
        };
        QList<OldRow> old;
        for (const QDomElement &row : childElements(question, ClsXml::qResponseRow_TAG)) {
            const QString value = row.attribute(ClsXml::qResponseCountPoint_TAG);
            const QString earned = value.mid(value.indexOf(ClsXml::responseTag_Delimiter) + 1).trimmed();
            bool readable = false;
            const double number = SessionRecord::number(earned, &readable);
            if (value.contains(ClsXml::responseTag_Delimiter) && readable)
                old.append({rowKey(row), SessionRecord::answerKey(rowKey(row)), earned, number});
        }
        // Each cut starts from the full answer, kept in "ansO" by the first,
        // as scoring reads it: trimmed. The rows are named by answer keys, so
        // a cut that ends in a line break ("Line one\n") names the row of
        // "line one". Votes, old rows and correct answers are cut by the one
        // cut, as written (a key may be longer: "ß" folds to "ss"), so
        // "İstanbul" and its row "i̇stanbul" stay one answer.
        const auto cutKey = [n](const QString &text) {
            return SessionRecord::answerKey(SessionRecord::cutAnswer(text, int(n)));
        };
        QMap<QString, int> votes;
        QHash<QString, QString> cutOf; // key -> the first vote's cut, as a row writes it
        for (QDomElement vote : childElements(question, ClsXml::qVoting_TG)) {
            const QString original = vote.attribute(kOriginalAnswer);
            const QString full = original.isEmpty() ? vote.attribute(ClsXml::qFinalAnswer_TG) : original;
            if (full.trimmed().isEmpty())
                continue;
            const QString cut = SessionRecord::cutAnswer(full, int(n));
            vote.setAttribute(kOriginalAnswer, full);
            vote.setAttribute(ClsXml::qFinalAnswer_TG, cut);
            const QString key = SessionRecord::answerKey(cut);
            ++votes[key];
            if (!cutOf.contains(key))
                cutOf.insert(key, rowText(cut));
        }
        question.setAttribute(ClsXml::qSigChar_TG, QString::number(n));
        // A row per cut answer, worth the most of the old rows that cut to
        // it or that it begins with.
        QList<QDomElement> rows;
        for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
            const QString text = cutOf.value(it.key());
            const OldRow *best = nullptr;
            for (const OldRow &row : qAsConst(old)) {
                // A row the new answer begins with, whole characters
                // only: the row "i" is not the start of "i̇stanbul".
                bool same = cutKey(row.text) == it.key();
                for (int k = 1; k < int(n) && !same && !row.key.isEmpty(); ++k)
                    same = SessionRecord::answerKey(SessionRecord::cutAnswer(text, k)) == row.key;
                if (same && (!best || row.value > best->value))
                    best = &row;
            }
            rows << responseRow(question.ownerDocument(), text, SessionRecord::answerShown(text),
                                QString::number(it.value()) + ClsXml::responseTag_Delimiter
                                    + (best ? best->points : points(0)));
        }
        replaceResponseRows(question, rows);
        const QString fullCorrect = question.hasAttribute(kOriginalCorrect) ? question.attribute(kOriginalCorrect)
                                                                            : question.attribute(ClsXml::qCorrectAnswer_TG);
        QStringList cutCorrect;
        for (const QString &part : fullCorrect.split(QLatin1Char('|')))
            cutCorrect << SessionRecord::cutAnswer(part, int(n));
        const QString correct = fullCorrect.isEmpty() ? QString() : cutCorrect.join(QLatin1Char('|'));
        if (!fullCorrect.isEmpty()) {
            question.setAttribute(kOriginalCorrect, fullCorrect);
            question.setAttribute(ClsXml::qCorrectAnswer_TG, correct);
        }
        setCorrectList(question, correct);
        return Edit::Changed;
    }, tr("it has no question %1.").arg(idx));
    if (!done || record != filePath)
        processScoringInfo();
    return done;
}

bool clsSession::MarkQuestionForDelete(const QString &path, int idx, const QString &flag)
{
    const bool deleting = flag.compare(ClsXml::qBoolFlagConstant, Qt::CaseInsensitive) == 0;
    const QString mark = deleting ? ClsXml::qBoolFlagConstant : QStringLiteral("N");
    const QString record = path.trimmed().isEmpty() ? filePath : path;
    return editFile(record, [&](QDomElement &root) {
        QDomElement question = questionOf(root, idx);
        if (question.isNull())
            return Edit::NotFound;
        // Read as the readers read it: trimmed, in any case.
        const bool deleted =
            question.attribute(ClsXml::qIsDeleted_TG).trimmed().toUpper() == ClsXml::qBoolFlagConstant;
        if (deleted == deleting)
            return Edit::AlreadySo;
        question.setAttribute(ClsXml::qIsDeleted_TG, mark);
        // Under a rule the minimum counts the questions not marked deleted,
        // as the scoring counts each remote's answers: the grade the review
        // shows is the one a resume keeps. A record without one keeps its
        // own minimum, for the question may come back.
        const QString stored = root.attribute(ClsXml::qMinRep_TG);
        const QString minimum = minimumRepliesText(root.attribute(ClsXml::qRoot_MinParticipationRequiredSetting_TG),
                                                   undeletedQuestionsOf(root), stored);
        if (minimum != stored)
            root.setAttribute(ClsXml::qMinRep_TG, minimum);
        return Edit::Changed;
    }, tr("it has no question %1.").arg(idx));
}

bool clsSession::deleteQuestion(int idx)
{
    const bool done = MarkQuestionForDelete(filePath, idx, ClsXml::qBoolFlagConstant);
    if (!done)
        processScoringInfo();
    return done;
}

bool clsSession::undeleteQuestion(int idx)
{
    const bool done = MarkQuestionForDelete(filePath, idx, QStringLiteral("N"));
    if (!done)
        processScoringInfo();
    return done;
}

bool clsSession::removeClicker(const QString &clickerId)
{
    const QString key = SessionRecord::remoteKey(clickerId);
    return editRecord([&](QDomElement &root) {
        bool changed = false;
        for (QDomElement question : questionsOf(root)) {
            for (const QDomElement &vote : childElements(question, ClsXml::qVoting_TG)) {
                if (SessionRecord::remoteKey(vote.attribute(ClsXml::qClickerId_TG)) == key) {
                    vote.parentNode().removeChild(vote);
                    changed = true;
                }
            }
        }
        // A record without them is already as asked.
        return changed ? Edit::Changed : Edit::AlreadySo;
    });
}

bool clsSession::removeStudentLoanInfo(const QString &student)
{
    return removeStudentLoanInfo(student, QString());
}

bool clsSession::removeStudentLoanInfo(const QString &student, const QString &clickerId)
{
    const QString wanted = student.trimmed().toUpper();
    const QString key = clickerId.isEmpty() ? QString() : SessionRecord::remoteKey(clickerId);
    return editRecord([&](QDomElement &root) {
        bool changed = false;
        for (QDomElement vote : childElements(root, ClsXml::qVoting_TG)) {
            if (!key.isEmpty() && SessionRecord::remoteKey(vote.attribute(ClsXml::qClickerId_TG)) != key)
                continue;
            if (!wanted.isEmpty() && vote.attribute(ClsXml::qLoanedTo_TG).trimmed().toUpper() == wanted) {
                vote.setAttribute(ClsXml::qLoanedTo_TG, QString());
                changed = true;
            }
        }
        // A record without them is already as asked.
        return changed ? Edit::Changed : Edit::AlreadySo;
    });
}

bool clsSession::deleteSession()
{
    m_editError.clear();
    if (m_deleted)
        return true;
    // Never between another rewrite's look at the record and its rename,
    // in this program or another one that sees the folder's lock: that save
    // would bring the record back.
    QMutexLocker lock(&recordWrites());
    const FileSystem::FolderLock folder(QFileInfo(filePath).absolutePath());
    if (folder.busy()) {
        m_editError = tr("The session record was not changed: %1")
                          .arg(tr("another program keeps changing it. Try again in a moment."));
        return false;
    }
    const QFileInfo record(filePath);
    if (FileSystem::inspect(filePath) == FileSystem::Kind::Missing && !FileSystem::isBack(filePath)) {
        // Deleted meanwhile, in another window or on another computer.
        m_deleted = true;
        return true;
    }
    // A deleted copy already holding the name (the record was put back
    // after a deletion) is kept: this one takes the first name free, which
    // without its "x" is a record's name again and no other's.
    const QString stem = record.absolutePath() + QStringLiteral("/x") + record.completeBaseName();
    const QString suffix = record.suffix().isEmpty() ? QString() : QLatin1Char('.') + record.suffix();
    for (int copy = 0; copy < 1000; ++copy) {
        const QString deletedPath =
            copy == 0 ? stem + suffix : QStringLiteral("%1 (%2)%3").arg(stem).arg(copy).arg(suffix);
        if (FileSystem::inspect(deletedPath) != FileSystem::Kind::Missing)
            continue;
        if (QDir().rename(filePath, deletedPath)) {
            m_deleted = true;
            return true;
        }
        // Taken meanwhile: the next name; refused for another reason: kept.
        if (FileSystem::inspect(deletedPath) == FileSystem::Kind::Missing)
            return false;
    }
    return false;
}
