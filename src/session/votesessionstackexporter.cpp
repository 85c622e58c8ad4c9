#include "session/votesessionstackexporter.h"

#include "foundation/fatalexit.h"
#include "foundation/iuserprompt.h"
#include "foundation/logging.h"
#include "foundation/savefile.h"
#include "foundation/workingfolder.h"
#include "records/clssession.h"
#include "records/clsxml.h"
#include "records/sessionrecord.h"
#include "registration/iloanclicker.h"
#include "session/ivotesessionstack.h"
#include "session/recordwriter.h"
#include "session/resumedrecord.h"
#include "settings/tallyvoxidvalidator.h"
#include "settings/tallyvoxsettings.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QString kBlank = QStringLiteral(" ");
const QString kAnonymousAnswer = QStringLiteral("%ap%");
const int kCellsPerQuestion = 6;

// Points and times: two decimals, always with a decimal point. A class
// session repeats the same few values thousands of times; the texts are made
// once and shared.
class NumberTexts
{
public:
    const QString &twoDecimals(float value)
    {
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        auto it = m_decimals.find(bits);
        if (it == m_decimals.end())
            it = m_decimals.insert(bits, VoteSessionStackExporter::twoDecimals(value));
        return it.value();
    }
    const QString &whole(int value)
    {
        auto it = m_wholes.find(value);
        if (it == m_wholes.end())
            it = m_wholes.insert(value, QString::number(value));
        return it.value();
    }

private:
    QHash<quint32, QString> m_decimals;
    QHash<int, QString> m_wholes;
};

// Scoring values and totals: at most six significant digits, no trailing
// zeros (-1, 2, 2.5).
QString shortNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// An answer is correct when it is one of the "|"-separated correct answers or
// all of them, compared by their answer keys as every reader of the record
// compares them ("paris" is the correct "Paris"). An empty answer is never
// correct: it would otherwise earn the correct points on every question
// without a correct answer.
struct CorrectAnswers
{
    explicit CorrectAnswers(const QString &joined)
    {
        keys.insert(SessionRecord::answerKey(joined));
        for (const QString &part : joined.split(QLatin1Char('|')))
            keys.insert(SessionRecord::answerKey(part));
        keys.remove(QString());
    }
    bool isCorrect(const QString &answer) const
    {
        if (answer.isEmpty() || keys.isEmpty())
            return false;
        // A poll repeats few answers over many remotes: each is keyed once.
        auto known = m_known.constFind(answer);
        if (known == m_known.cend())
            known = m_known.insert(answer, keys.contains(SessionRecord::answerKey(answer)));
        return known.value();
    }
    QSet<QString> keys;

private:
    mutable QHash<QString, bool> m_known;
};

// A legacy CSV cell: quoted only when it holds a separator, a quote or a line
// break, so ordinary rows keep their historical layout.
QString csvCell(const QString &text)
{
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!text.contains(special))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvRow(const QStringList &cells)
{
    QString line;
    for (const QString &cell : cells) {
        line += csvCell(cell);
        line += QLatin1Char(',');
    }
    return line;
}

QString questionHeader(int n, const QuestionRecord &record)
{
    QString header = QStringLiteral("Question %1|%2|%3").arg(n).arg(record.voteModeInitials).arg(record.precision);
    if (record.anonymous)
        header += QStringLiteral("|AP");
    if (record.deleted)
        header += QStringLiteral("|YY");
    return header;
}

// The six cells of a response row in one question: the answer's count, and
// its points when the answer is counted in some poll.
void appendResponseCells(QStringList &row, const QMap<QString, int> &counts, const QString &answer, bool counted,
                         const CorrectAnswers &correct, float performanceScore, float performanceParticipation,
                         NumberTexts &numbers)
{
    const auto count = counts.constFind(answer);
    if (count == counts.cend()) {
        row << kBlank << kBlank << kBlank << kBlank << kBlank << kBlank;
    } else if (counted) {
        const float points = performanceParticipation + (correct.isCorrect(answer) ? performanceScore : 0.0f);
        row << numbers.whole(count.value()) << numbers.twoDecimals(points) << kBlank << kBlank << kBlank
            << kBlank;
    } else {
        row << numbers.whole(count.value()) << kBlank << kBlank << kBlank << kBlank << kBlank;
    }
}

// A remote's points in one question.
float remotePoints(const RemoteAnswerRecord &answer, const QuestionRecord &record, const CorrectAnswers &correct,
                   float performanceScore, float performanceParticipation)
{
    return performanceParticipation
           + (!record.anonymous && correct.isCorrect(answer.countedAnswer) ? performanceScore : 0.0f);
}

// The six cells of a remote's answer in one question; returns its points.
float appendRemoteCells(QStringList &row, const RemoteAnswerRecord &answer, const QuestionRecord &record,
                        const CorrectAnswers &correct, float performanceScore, float performanceParticipation,
                        NumberTexts &numbers)
{
    const float points = remotePoints(answer, record, correct, performanceScore, performanceParticipation);
    row << (record.anonymous ? kAnonymousAnswer : answer.finalAnswer) << numbers.twoDecimals(points)
        << numbers.twoDecimals(answer.finalAnswerTime) << numbers.whole(answer.attempts)
        << (record.anonymous ? kAnonymousAnswer : answer.firstAnswer) << numbers.twoDecimals(answer.firstAnswerTime);
    return points;
}

// The same cells as the rest of the remote's vote element, without a row
// between.
QByteArray voteRest(const RemoteAnswerRecord &answer, const QuestionRecord &record, float points,
                    NumberTexts &numbers)
{
    const QString score = numbers.twoDecimals(points);
    const QString answerTime = numbers.twoDecimals(answer.finalAnswerTime);
    const QString attempts = numbers.whole(answer.attempts);
    const QString time = numbers.twoDecimals(answer.firstAnswerTime);
    return ClsXml::voteRestText(record.anonymous ? kAnonymousAnswer : answer.finalAnswer, score, answerTime, attempts,
                                record.anonymous ? kAnonymousAnswer : answer.firstAnswer, time);
}

// A remote's total: its points, the participation points once it answered
// enough questions, capped by the session's maximum.
float remoteTotal(float points, unsigned int answered, unsigned int minReply, float participationScore,
                  float maxPoints)
{
    float total = points;
    if (answered >= minReply)
        total += participationScore;
    if (maxPoints > 0 && total > maxPoints)
        total = maxPoints;
    return total;
}

bool sameQuestion(const QuestionRecord &a, const QuestionRecord &b)
{
    return a.voteModeInitials == b.voteModeInitials && a.correctAnswers == b.correctAnswers
           && a.startTime == b.startTime && a.stopTime == b.stopTime && a.anonymous == b.anonymous
           && a.precision == b.precision && a.deleted == b.deleted;
}

// A resumed question the class session left as it was replayed: its correct
// answers the same ones by their answer keys, in whatever order, so ticking
// one off and on again keeps the question as the record holds it.
bool sameAsReplayed(const QuestionRecord &replayed, const QuestionRecord &now)
{
    const auto keysOf = [](const QString &joined) {
        QSet<QString> keys;
        for (const QString &part : joined.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            keys.insert(SessionRecord::answerKey(part));
        keys.remove(QString());
        return keys;
    };
    QuestionRecord a = replayed;
    QuestionRecord b = now;
    a.correctAnswers.clear();
    b.correctAnswers.clear();
    return sameQuestion(a, b) && keysOf(replayed.correctAnswers) == keysOf(now.correctAnswers);
}

} // namespace

// The text of one question as the record holds it, with what it was made
// from. Made, compared and read on the writer's thread only.
struct VoteSessionStackExporter::KeptQuestion
{
    struct Vote
    {
        int remote = 0;   // the remote's number (m_remoteNumbers)
        float points = 0; // its points in this question
        QByteArray text;  // the rest of its vote element: ans..tm attributes and the end
    };
    struct Piece
    {
        ClsXml::QuestionText head;
        QVector<Vote> votes; // in remote ID order
        qint64 votesSize = 0; // the bytes of every vote's text
        // A question written back as the resumed record holds it: its
        // element's text, which stands for head and votes.
        QByteArray carried;
    };

    QuestionRecord record;
    QMap<QString, RemoteAnswerRecord> remotes; // shares the process's data while unchanged
    QMap<QString, int> counts;                 // likewise
    float performanceScore = 0;
    float performanceParticipation = 0;
    QString correctPointsText;
    QString anyPointsText;
    // Answers of this question whose response row may still appear or gain
    // points as later polls add answers, with their state when made.
    QVector<QPair<QString, int>> openAnswers;
    // The resumed record whose text the piece carries; null for a question
    // made from the polls.
    std::shared_ptr<const ResumedRecord> resumed;
    std::shared_ptr<const Piece> piece;
};

// What the record is made from, taken on the main thread when a write is
// asked for. The containers are implicitly shared copies: taking them copies
// nothing, and the main thread's later changes detach its own data instead of
// reaching these. Nothing changes them once taken.
struct VoteSessionStackExporter::RecordSources
{
    quint64 session = 0;
    QMap<unsigned int, QuestionRecord> questions;
    QMap<unsigned int, QMap<QString, RemoteAnswerRecord>> remoteAnswers;
    QMap<unsigned int, QMap<QString, int>> answerCounts;
    QMap<QString, int> answerTally;
    QMap<QString, int> countedAnswerTally;
    QMap<QString, int> remoteTally;
    QHash<QString, QString> loans; // the lent remotes' students
    float maxPoints = 0;
    float participationScore = 0;
    float performanceScore = 0;
    float performanceParticipation = 0;
    unsigned int minReply = 0;
    QString correctPointsText;
    QString anyPointsText;
    QByteArray before; // the record's text before the questions
    QByteArray after;  // and after them
    std::shared_ptr<const ResumedRecord> resumed; // null unless the class session was resumed
};

// The question texts kept from one write to the next.
struct VoteSessionStackExporter::KeptTexts
{
    quint64 session = 0;
    QMap<unsigned int, std::shared_ptr<const KeptQuestion>> questions;
    // A number per remote for the kept texts, stable while they are kept.
    QHash<QString, int> remoteNumbers;
    // By remote number: the start of the remote's vote elements (its id and
    // its loan, which seldom changes; empty until made), and the loan it was
    // made with.
    struct RemoteStart
    {
        QString loan;
        QByteArray text;
    };
    QVector<RemoteStart> remoteStarts;
    // The memory of the last record's bytes, written over by the next.
    QByteArray buffer;
};

// Everything needed to put the record's bytes together.
struct VoteSessionStackExporter::RecordText
{
    QByteArray before;
    QByteArray after;
    QByteArray blankVote;               // a remote without an answer in a question
    QVector<QByteArray> remotes;        // vote element starts (id, lto, tscr), in ID order
    QVector<int> positions;             // remote number -> index in remotes, -1 when not in the record
    QVector<std::shared_ptr<const KeptQuestion::Piece>> questions;

    // The record written in one pass into buffer, sized once: some 50,000
    // vote elements are copied together from their pieces, never grown
    // append by append. The buffer is kept from one write to the next, so
    // its memory is not requested (and faulted in) again for every poll; the
    // text returned shares it until the caller drops it.
    QByteArray text(QByteArray &buffer) const
    {
        const int remoteCount = remotes.size();
        qint64 startsSize = 0;
        for (const QByteArray &remote : remotes)
            startsSize += remote.size();
        // At most: every remote's blank vote and every vote's text.
        qint64 room = before.size() + after.size();
        for (const auto &question : questions) {
            room += question->carried.isNull()
                        ? ClsXml::questionFrameSize(question->head, remoteCount > 0) + startsSize
                              + qint64(remoteCount) * blankVote.size() + question->votesSize
                        : question->carried.size() + 2;
        }
        if (room >= std::numeric_limits<int>::max())
            qBadAlloc(); // as QByteArray itself does; some 20 million votes
        if (!buffer.isDetached() || buffer.capacity() < room) {
            // Room for the next polls too, which lengthen the record.
            buffer = QByteArray();
            buffer.reserve(int(qMin<qint64>(room + room / 4, std::numeric_limits<int>::max() - 1)));
        }
        buffer.resize(int(room));

        char *const begin = buffer.data();
        char *out = put(begin, before);
        const bool hasVotes = remoteCount > 0;
        for (const auto &question : questions) {
            if (!question->carried.isNull()) {
                // Laid out as the writer lays out its own questions.
                *out++ = ' ';
                out = put(out, question->carried);
                *out++ = '\n';
                continue;
            }
            out = ClsXml::writeQuestionStart(out, question->head, hasVotes);
            // The question's votes and the record's remotes are both in ID
            // order: one walk through each pairs them.
            const KeptQuestion::Vote *vote = question->votes.cbegin();
            const KeptQuestion::Vote *const lastVote = question->votes.cend();
            for (int i = 0; i < remoteCount; ++i) {
                out = put(out, remotes.at(i));
                while (vote != lastVote && positions.at(vote->remote) < i)
                    ++vote; // a remote no longer in the record
                if (vote != lastVote && positions.at(vote->remote) == i) {
                    out = put(out, vote->text);
                    ++vote;
                } else {
                    out = put(out, blankVote);
                }
            }
            out = ClsXml::writeQuestionEnd(out, question->head, hasVotes);
        }
        out = put(out, after);
        buffer.resize(int(out - begin));
        return buffer;
    }

private:
    static char *put(char *out, const QByteArray &bytes)
    {
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
        return out + bytes.size();
    }
};

struct VoteSessionStackExporter::Table
{
    int questionCount = 0;
    unsigned int minReply = 0;
    QString requirementText;
    QString scoringLine;
    QStringList questionRow;
    QStringList startRow;
    QStringList stopRow;
    QStringList correctRow;
    ClsXml::Rows responseRows;
    ClsXml::Rows remoteRows;
};

VoteSessionStackExporter::VoteSessionStackExporter(IVoteSessionStack *stack,
                                                   VoteSessionStackProcess *process,
                                                   TallyvoxSettings *settings, ILoanClicker *loanClicker,
                                                   QObject *parent)
    : QObject(parent)
    , m_stack(stack)
    , m_process(process)
    , m_settings(settings)
    , m_loanClicker(loanClicker)
    , m_writer(new RecordWriter)
    , m_kept(std::make_shared<KeptTexts>())
{
    if (m_process)
        m_process->insertCallback(this);
    connect(m_writer.get(), &RecordWriter::writeFailed, this, &VoteSessionStackExporter::reportDiskError);
}

VoteSessionStackExporter::~VoteSessionStackExporter() = default;

void VoteSessionStackExporter::waitForWrites()
{
    for (const QString &path : m_writer->waitForWrites())
        reportDiskError(path);
}

QString VoteSessionStackExporter::copyPathFor(const QString &recordPath)
{
    static const QString xml = QStringLiteral(".xml");
    if (recordPath.endsWith(xml))
        return recordPath.left(recordPath.size() - xml.size()) + QStringLiteral(".xraw");
    return recordPath + QStringLiteral(".xraw");
}

QString VoteSessionStackExporter::twoDecimals(float value)
{
    // A poll's times are all different: each would take QString::number's
    // general conversion. The usual ones (not negative, below 100,000, not
    // tiny) are value = mantissa / 2^shift exactly, so their hundredths
    // and the rest come from integers, a half rounded up as QString::number
    // rounds it; anything else goes to QString::number.
    if (!std::isfinite(value) || std::signbit(value) || value >= 100000.0f)
        return QString::number(double(value), 'f', 2);
    int exponent = 0;
    const float fraction = std::frexp(value, &exponent);
    const int shift = 24 - exponent;
    if (shift > 40) // tiny, below 2^-16
        return QString::number(double(value), 'f', 2);
    const quint64 scaled = quint64(std::ldexp(fraction, 24)) * 100u; // below 2^31
    quint64 hundredths = scaled >> shift;
    if ((scaled & ((quint64(1) << shift) - 1)) >= (quint64(1) << (shift - 1)))
        ++hundredths;
    char text[16];
    char *end = text + sizeof text;
    char *at = end;
    *--at = char('0' + hundredths % 10);
    *--at = char('0' + hundredths / 10 % 10);
    *--at = '.';
    quint64 whole = hundredths / 100;
    do {
        *--at = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    return QString::fromLatin1(at, int(end - at));
}

bool VoteSessionStackExporter::isValidClickerIdFormat(QString clickerId) const
{
    static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]{8}\\z"));
    return hex.match(clickerId).hasMatch();
}

bool VoteSessionStackExporter::isValidClickerId(QString clickerId) const
{
    return isValidClickerIdFormat(clickerId) && TallyvoxIdValidator::checkSum(clickerId);
}

QString VoteSessionStackExporter::reformatClickerId(QString clickerId) const
{
    return clickerId;
}

QString VoteSessionStackExporter::exportData(extensions ext, const QString &baseFilename)
{
    if (!m_settings || !m_stack || !m_process)
        return QString();
    sessionName = m_settings->getSessionName();
    if (m_settings->getCurrentCoursePath().isEmpty())
        return QString();
    maxPoints = m_settings->getSessionPoints() ? m_settings->getMaxPoints() : -1.0f;
    participationScore = m_settings->getParticipationScore();
    performanceScore = m_settings->getPerformanceScore();
    performanceParticipation = m_settings->getPerformanceParticipation();
    if (const ResumedRecord *resumed = resumedScoring()) {
        // The session's own scoring, which its review may have changed:
        // its new questions are worth what its other questions are.
        maxPoints = resumed->cap > 0 ? resumed->cap : -1.0f;
        participationScore = resumed->participationPoints;
        performanceScore = resumed->correctPoints;
        performanceParticipation = resumed->anyPoints;
    }
    if (m_stack->getLastVoteSessionID() == 0)
        return QString();

    const QString name = baseFilename.isEmpty() ? sessionName : baseFilename;
    const QString folder = WorkingFolder::resolve(m_settings->getCurrentCoursePath()) + QLatin1Char('/')
                           + dataFolder + QLatin1Char('/');
    if (ext == XmlRecordFile) {
        const QString path = folder + name + QStringLiteral(".xml");
        std::shared_ptr<const RecordSources> sources = recordSources();
        if (sources) {
            // The lambda holds the kept texts too, so a write still running
            // when this object goes never reaches a destroyed member.
            std::shared_ptr<KeptTexts> kept = m_kept;
            m_writer->write(path, copyPathFor(path), [sources, kept] { return recordText(*sources, *kept); });
        }
    } else {
        QString failedPath;
        if (writeCsv(folder + name, &failedPath) == Result::WriteFailed)
            reportDiskError(failedPath);
    }
    return QString();
}

bool VoteSessionStackExporter::exportDataToXML(QString path) const
{
    return writeXml(path) == Result::Written;
}

VoteSessionStackExporter::Result VoteSessionStackExporter::writeXml(const QString &path) const
{
    Table table;
    if (!buildTable(table))
        return Result::BadData;

    ClsXml writer(nullptr);
    QDomDocument doc;
    QDomElement root = doc.createElement(ClsXml::qSession_TG);
    writer.addNamingComments(doc);
    const QString correctPoints = correctPointsText();
    const QString anyPoints = anyPointsText();
    writer.formatRootNode(root, table.scoringLine, correctPoints, table.requirementText, QString());
    doc.appendChild(root);
    const bool written = writer.formatPollingAndVotes(doc, root, table.questionRow, correctPoints, table.startRow,
                                                      table.stopRow, table.correctRow, table.responseRows,
                                                      table.remoteRows, path, copyPathFor(path), anyPoints);
    return written ? Result::Written : Result::WriteFailed;
}

QString VoteSessionStackExporter::exportDataToCSV() const
{
    Table table;
    if (!buildTable(table))
        return QString();
    return csvText(table);
}

QString VoteSessionStackExporter::csvText(const Table &table)
{
    QString text = table.scoringLine;
    text += QStringLiteral("Question, , , ");
    for (int n = 1; n <= table.questionCount; ++n) {
        text += QLatin1Char('"') + table.questionRow.at(3 + kCellsPerQuestion * (n - 1)) + QLatin1Char('"');
        text += QStringLiteral(", Score, Final Answer Time, Number of Attempts, First Response, Time, ");
    }
    text += QLatin1Char('\n');
    const struct
    {
        const QStringList *row;
        const char *lead;
    } fixedRows[] = {{&table.startRow, "Start Time, , , "},
                     {&table.stopRow, "Stop Time, , ,"},
                     {&table.correctRow, "Correct Answer, , ,"}};
    for (const auto &fixed : fixedRows) {
        text += QLatin1String(fixed.lead);
        for (int n = 1; n <= table.questionCount; ++n)
            text += csvCell(fixed.row->at(3 + kCellsPerQuestion * (n - 1))) + QStringLiteral(", , , , , ,");
        text += QLatin1Char('\n');
    }
    for (const QStringList &row : table.responseRows)
        text += csvRow(row) + QLatin1Char('\n');
    for (const QStringList &row : table.remoteRows) {
        QString lent = row.at(ClsXml::qLoan_Index);
        lent.replace(QLatin1Char('"'), QLatin1String("\"\""));
        text += csvCell(row.at(ClsXml::qTallyvox_Index)) + QLatin1Char(',') + QLatin1Char('"') + lent
                + QLatin1Char('"') + QLatin1Char(',') + row.at(ClsXml::qTotalScore_Index) + QLatin1Char(',')
                + csvRow(row.mid(3)) + QLatin1Char('\n');
    }
    return text;
}

VoteSessionStackExporter::Result VoteSessionStackExporter::writeCsv(const QString &folderAndName,
                                                                    QString *failedPath) const
{
    Table table;
    if (!buildTable(table))
        return Result::BadData;
    const QByteArray text = csvText(table).toUtf8();
    for (const QString &path : {folderAndName + QLatin1Char('.') + rawExtension,
                                folderAndName + QStringLiteral(".csv")}) {
        if (!SaveFile::write(path, text)) {
            *failedPath = path;
            return Result::WriteFailed;
        }
    }
    return Result::Written;
}

void VoteSessionStackExporter::reportDiskError(const QString &path) const
{
    logError(QtCriticalMsg, QStringLiteral("VoteSessionStackExporter: cannot write %1").arg(path));
    UserPrompt::critical(
        tr("Error writing to disk"),
        tr("<div>Unable to save session data.</div><div>Chances are that:<ul><li>you do not have permission "
           "to write to the disk,</li><li>the disk is full,</li><li>or the file is in use by another "
           "application.</li></ul></div><div>File: %1</div><br /><div>Please change your tallyvox folder "
           "location or check with your system administrator.</div><br /><div>Tallyvox must now "
           "close.</div><br />")
            .arg(path),
        IUserPrompt::Ok);
    fatalExit(-1);
}

bool VoteSessionStackExporter::buildTable(Table &table) const
{
    const QMap<unsigned int, QuestionRecord> &questions = m_process->questions;
    const QMap<unsigned int, QMap<QString, RemoteAnswerRecord>> &remoteAnswers = m_process->remoteAnswers;
    const int questionCount = questions.size();
    table.questionCount = questionCount;

    for (QStringList *row : {&table.questionRow, &table.startRow, &table.stopRow, &table.correctRow})
        row->reserve(3 + kCellsPerQuestion * questionCount);
    table.questionRow << QStringLiteral("Question") << kBlank << kBlank;
    table.startRow << QStringLiteral("Start Time") << kBlank << kBlank;
    table.stopRow << QStringLiteral("Stop Time") << kBlank << kBlank;
    table.correctRow << QStringLiteral("Correct Answer") << kBlank << kBlank;

    // Response rows: the answers of both tallies, in text order, once each.
    QMap<QString, bool> answers; // answer -> counted in some poll
    for (auto it = m_stack->answerTally.cbegin(); it != m_stack->answerTally.cend(); ++it)
        answers.insert(it.key(), false);
    for (auto it = m_stack->countedAnswerTally.cbegin(); it != m_stack->countedAnswerTally.cend(); ++it)
        answers.insert(it.key(), true);
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        QStringList row;
        row.reserve(3 + kCellsPerQuestion * questionCount);
        row << QStringLiteral("Response ") + it.key() << kBlank << kBlank;
        table.responseRows.append(row);
    }

    const QList<QString> remotes = m_stack->remoteTally.keys();
    QVector<float> totals(remotes.size(), 0.0f);
    QVector<unsigned int> answered(remotes.size(), 0);
    for (int r = 0; r < remotes.size(); ++r) {
        // The first three cells (ID, loan, total) are filled in at the end.
        QStringList row;
        row.reserve(3 + kCellsPerQuestion * questionCount);
        row << QString() << QString() << QString();
        table.remoteRows.append(row);
    }

    const QMap<QString, int> noCounts;
    NumberTexts numbers;
    for (int n = 1; n <= questionCount; ++n) {
        const auto question = questions.constFind(unsigned(n));
        if (question == questions.cend()) {
            logError(QtFatalMsg, QStringLiteral("VoteSessionStackExporter::exportDataToCSV(): qsession not "
                                                "having session in exportDataCSV"));
            fatalExit(-1);
            return false;
        }
        const auto remoteRecords = remoteAnswers.constFind(unsigned(n));
        if (remoteRecords == remoteAnswers.cend()) {
            logError(QtFatalMsg, QStringLiteral("VoteSessionStackExporter::exportDataToCSV(): asession not "
                                                "having session in exportDataCSV"));
            fatalExit(-1);
            return false;
        }
        const QuestionRecord &record = question.value();
        const CorrectAnswers correct(record.correctAnswers);
        const QMap<QString, int> &counts = m_process->answerCounts.contains(unsigned(n))
                                               ? m_process->answerCounts.find(unsigned(n)).value()
                                               : noCounts;

        table.questionRow << questionHeader(n, record) << QStringLiteral("Score") << QStringLiteral("Final Answer Time")
                          << QStringLiteral("Number of Attempts") << QStringLiteral("First Response")
                          << QStringLiteral("Time");
        table.startRow << record.startTime << kBlank << kBlank << kBlank << kBlank << kBlank;
        table.stopRow << record.stopTime << kBlank << kBlank << kBlank << kBlank << kBlank;
        table.correctRow << record.correctAnswers << kBlank << kBlank << kBlank << kBlank << kBlank;

        int r = 0;
        for (auto it = answers.cbegin(); it != answers.cend(); ++it, ++r)
            appendResponseCells(table.responseRows[r], counts, it.key(), it.value(), correct, performanceScore,
                                performanceParticipation, numbers);

        // Both the remotes and the question's records are in ascending ID
        // order, so one walk through each finds every record.
        const QMap<QString, RemoteAnswerRecord> &byRemote = remoteRecords.value();
        auto next = byRemote.cbegin();
        for (int i = 0; i < remotes.size(); ++i) {
            QStringList &row = table.remoteRows[i];
            while (next != byRemote.cend() && next.key() < remotes.at(i))
                ++next;
            if (next == byRemote.cend() || next.key() != remotes.at(i)) {
                row << kBlank << kBlank << kBlank << kBlank << kBlank << kBlank;
                continue;
            }
            totals[i] += appendRemoteCells(row, next.value(), record, correct, performanceScore,
                                           performanceParticipation, numbers);
            ++answered[i];
        }
    }

    table.minReply = minReplyFor(unsigned(questionCount), &table.requirementText);
    table.scoringLine = scoringLine(table.minReply);

    for (int i = 0; i < remotes.size(); ++i) {
        const float total = remoteTotal(totals[i], answered[i], table.minReply, participationScore, maxPoints);
        QString lent;
        if (m_loanClicker) {
            QString name;
            if (m_loanClicker->getRemoteIDTemporaryRegistered(remotes.at(i), name))
                lent = name;
        }
        QStringList &row = table.remoteRows[i];
        row[ClsXml::qTallyvox_Index] = QLatin1Char('#') + remotes.at(i);
        row[ClsXml::qLoan_Index] = lent;
        row[ClsXml::qTotalScore_Index] = QLatin1Char(' ') + shortNumber(total);
    }
    return true;
}

unsigned int VoteSessionStackExporter::minReplyFor(unsigned int n, QString *requirementText) const
{
    switch (m_settings ? m_settings->getParticipationRequirement() : 99u) {
    case 0:
        *requirementText = QStringLiteral("all but one question");
        break;
    case 1:
        *requirementText = QStringLiteral("at least 75% of the questions");
        break;
    case 2:
        *requirementText = QStringLiteral("at least 50% of the questions");
        break;
    case 3:
        *requirementText = QStringLiteral("100% of questions");
        break;
    case 4:
        *requirementText = QStringLiteral("at least one question");
        break;
    default:
        *requirementText = QString();
    }
    // The one rule every record's minimum is made by; no rule, no minimum.
    const QString minimum = clsSession::minimumRepliesText(*requirementText, int(n), QStringLiteral("0"));
    return unsigned(std::max(0, minimum.toInt()));
}

const ResumedRecord *VoteSessionStackExporter::resumedScoring() const
{
    const ResumedRecord *resumed = m_process ? m_process->resumed.get() : nullptr;
    return resumed && resumed->hasScoring ? resumed : nullptr;
}

QString VoteSessionStackExporter::scoringLine(unsigned int minReply) const
{
    return QStringLiteral("Scoring,Performance = %1,Participation = %2,Min Reply = %3,"
                          "Min Correct = %4,\"\"\n")
        .arg(shortNumber(maxPoints), shortNumber(participationScore))
        .arg(minReply)
        .arg(minCorrect);
}

QString VoteSessionStackExporter::correctPointsText() const
{
    if (const ResumedRecord *resumed = resumedScoring())
        return QString::number(resumed->correctPoints, 'g', 6);
    return QString::number(m_settings ? m_settings->getPerformanceScore() : performanceScore, 'g', 6);
}

QString VoteSessionStackExporter::anyPointsText() const
{
    if (const ResumedRecord *resumed = resumedScoring())
        return QString::number(resumed->anyPoints, 'g', 6);
    return QString::number(m_settings ? m_settings->getPerformanceParticipation() : performanceParticipation, 'g', 6);
}

int VoteSessionStackExporter::responseState(const RecordSources &sources, const QString &answer)
{
    if (sources.countedAnswerTally.contains(answer))
        return 2;
    return sources.answerTally.contains(answer) ? 1 : 0;
}

bool VoteSessionStackExporter::isCurrent(const KeptQuestion &kept, const RecordSources &sources,
                                         const QuestionRecord &record,
                                         const QMap<QString, RemoteAnswerRecord> &remotes,
                                         const QMap<QString, int> &counts)
{
    if (!kept.remotes.isSharedWith(remotes) || !kept.counts.isSharedWith(counts) || !sameQuestion(kept.record, record)
        || kept.performanceScore != sources.performanceScore
        || kept.performanceParticipation != sources.performanceParticipation
        || kept.correctPointsText != sources.correctPointsText || kept.anyPointsText != sources.anyPointsText)
        return false;
    for (const auto &answer : kept.openAnswers) {
        if (responseState(sources, answer.first) != answer.second)
            return false;
    }
    return true;
}

std::shared_ptr<const VoteSessionStackExporter::KeptQuestion>
VoteSessionStackExporter::makeQuestion(unsigned int n, const RecordSources &sources, const QuestionRecord &record,
                                       const QMap<QString, RemoteAnswerRecord> &remotes,
                                       const QMap<QString, int> &counts, QHash<QString, int> &remoteNumbers,
                                       const QByteArray &carried)
{
    auto kept = std::make_shared<KeptQuestion>();
    if (!carried.isNull())
        kept->resumed = sources.resumed;
    kept->record = record;
    kept->remotes = remotes;
    kept->counts = counts;
    kept->performanceScore = sources.performanceScore;
    kept->performanceParticipation = sources.performanceParticipation;
    kept->correctPointsText = sources.correctPointsText;
    kept->anyPointsText = sources.anyPointsText;

    // The table of this one question, its cells from column 3 as in the
    // whole session's table; rows without a count change nothing in a
    // question's text, so only the answers of this question get a row.
    const CorrectAnswers correct(record.correctAnswers);
    NumberTexts numbers;
    auto piece = std::make_shared<KeptQuestion::Piece>();
    // A remote keeps the number it first got for as long as the texts are
    // kept, carried question or not.
    const auto numberedVote = [&](const QString &remote, const RemoteAnswerRecord &answer) {
        auto number = remoteNumbers.constFind(remote);
        if (number == remoteNumbers.cend())
            number = remoteNumbers.insert(remote, remoteNumbers.size());
        KeptQuestion::Vote vote;
        vote.remote = number.value();
        vote.points = remotePoints(answer, record, correct, sources.performanceScore,
                                   sources.performanceParticipation);
        return vote;
    };
    if (!carried.isNull()) {
        piece->carried = carried;
        for (auto it = remotes.cbegin(); it != remotes.cend(); ++it)
            piece->votes.append(numberedVote(it.key(), it.value()));
        kept->piece = piece;
        return kept;
    }
    // A resumed record may number its questions otherwise (another tool's
    // from 2): a new question takes a number none of them has.
    const int number = ResumedRecord::recordNumber(sources.resumed.get(), n);
    const QStringList questionRow = {QStringLiteral("Question"), kBlank, kBlank, questionHeader(number, record)};
    const QStringList startRow = {QStringLiteral("Start Time"), kBlank, kBlank, record.startTime};
    const QStringList stopRow = {QStringLiteral("Stop Time"), kBlank, kBlank, record.stopTime};
    const QStringList correctRow = {QStringLiteral("Correct Answer"), kBlank, kBlank, record.correctAnswers};
    ClsXml::Rows responseRows;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const int state = responseState(sources, it.key());
        if (state < 2)
            kept->openAnswers.append(qMakePair(it.key(), state));
        if (state == 0)
            continue;
        QStringList row = {QStringLiteral("Response ") + it.key(), kBlank, kBlank};
        appendResponseCells(row, counts, it.key(), state == 2, correct, sources.performanceScore,
                            sources.performanceParticipation, numbers);
        responseRows.append(row);
    }

    piece->head = ClsXml::questionText(number, 3, questionRow, kept->correctPointsText, startRow, stopRow,
                                       correctRow, responseRows, kept->anyPointsText);
    piece->votes.reserve(remotes.size());
    for (auto it = remotes.cbegin(); it != remotes.cend(); ++it) {
        KeptQuestion::Vote vote = numberedVote(it.key(), it.value());
        vote.text = voteRest(it.value(), record, vote.points, numbers);
        piece->votesSize += vote.text.size();
        piece->votes.append(vote);
    }
    kept->piece = piece;
    return kept;
}

std::shared_ptr<const VoteSessionStackExporter::RecordSources> VoteSessionStackExporter::recordSources()
{
    const int questionCount = m_process->questions.size();
    if (questionCount == 0) {
        // A new class session starts the kept texts afresh.
        ++m_session;
        return nullptr; // a record without questions is never written
    }
    for (int n = 1; n <= questionCount; ++n) {
        const bool hasQuestion = m_process->questions.contains(unsigned(n));
        if (!hasQuestion || !m_process->remoteAnswers.contains(unsigned(n))) {
            logError(QtFatalMsg, QStringLiteral("VoteSessionStackExporter::exportDataToCSV(): %1 not having "
                                                "session in exportDataCSV")
                                     .arg(hasQuestion ? QStringLiteral("asession") : QStringLiteral("qsession")));
            fatalExit(-1);
            return nullptr;
        }
    }

    auto sources = std::make_shared<RecordSources>();
    sources->session = m_session;
    sources->questions = m_process->questions;
    sources->remoteAnswers = m_process->remoteAnswers;
    sources->answerCounts = m_process->answerCounts;
    sources->answerTally = m_stack->answerTally;
    sources->countedAnswerTally = m_stack->countedAnswerTally;
    sources->remoteTally = m_stack->remoteTally;
    // The loans are the dialog's, on this thread: asked here, remote by remote.
    if (m_loanClicker) {
        QString name;
        for (auto it = m_stack->remoteTally.cbegin(); it != m_stack->remoteTally.cend(); ++it) {
            if (m_loanClicker->getRemoteIDTemporaryRegistered(it.key(), name))
                sources->loans.insert(it.key(), name);
        }
    }
    sources->maxPoints = maxPoints;
    sources->participationScore = participationScore;
    sources->performanceScore = performanceScore;
    sources->performanceParticipation = performanceParticipation;
    sources->correctPointsText = correctPointsText();
    sources->anyPointsText = anyPointsText();
    sources->resumed = m_process->resumed;

    // The text around the questions is made on this thread: the document
    // classes count their changes in a variable all threads share. It
    // changes with the scoring only. A resumed record keeps its own root:
    // the review may have named the session or changed its scoring.
    QString requirementText;
    sources->minReply = minReplyFor(unsigned(questionCount), &requirementText);
    const QString scoring = scoringLine(sources->minReply);
    QStringList frameKey = {scoring, sources->correctPointsText, requirementText};
    QVector<QPair<QString, QString>> storedRoot;
    if (sources->resumed) {
        int replayed = 0;
        for (const ResumedRecord::Question &question : sources->resumed->questions)
            replayed += question.number > 0 && question.number <= unsigned(questionCount) ? 1 : 0;
        storedRoot = sources->resumed->rootFor(questionCount - replayed);
        // The remotes' totals count with the minimum the record holds.
        sources->minReply = sources->resumed->minimumFor(questionCount - replayed);
        frameKey << QStringLiteral("resumed"); // a stored root may hold no attribute
        for (const auto &attribute : qAsConst(storedRoot))
            frameKey << attribute.first << attribute.second;
    }
    if (frameKey != m_frameKey) {
        ClsXml writer(nullptr);
        QDomDocument doc;
        QDomElement root = doc.createElement(ClsXml::qSession_TG);
        writer.addNamingComments(doc);
        // A resumed record's root holds only what it held: a rule or a name
        // of the course's added to an earlier record would score it anew at
        // the next resume.
        if (sources->resumed) {
            for (const auto &attribute : qAsConst(storedRoot))
                root.setAttribute(attribute.first, attribute.second);
        } else {
            writer.formatRootNode(root, scoring, sources->correctPointsText, requirementText, QString());
        }
        doc.appendChild(root);
        ClsXml::documentText(doc, root, true, &m_before, &m_after);
        m_frameKey = frameKey;
    }
    sources->before = m_before;
    sources->after = m_after;
    return sources;
}

QByteArray VoteSessionStackExporter::recordText(const RecordSources &sources, KeptTexts &kept)
{
    if (kept.session != sources.session) {
        kept.questions.clear();
        kept.remoteNumbers.clear();
        kept.remoteStarts.clear();
        kept.buffer = QByteArray();
        kept.session = sources.session;
    }

    // The sources were checked when taken: every question has its records.
    const int questionCount = sources.questions.size();
    const QMap<QString, int> noCounts;
    // A resumed question goes back as the record held it while the class
    // session leaves it as it was replayed; one whose correct answers were
    // changed live is written from its poll.
    QHash<unsigned int, QByteArray> carriedTexts;
    if (sources.resumed) {
        for (const ResumedRecord::Question &question : sources.resumed->questions) {
            const auto record = sources.questions.constFind(question.number);
            if (question.number > 0 && record != sources.questions.cend() && sameAsReplayed(question.replayed, *record))
                carriedTexts.insert(question.number, question.text);
        }
    }
    QMap<unsigned int, std::shared_ptr<const KeptQuestion>> questions;
    for (int n = 1; n <= questionCount; ++n) {
        const QuestionRecord &record = sources.questions.find(unsigned(n)).value();
        const QMap<QString, RemoteAnswerRecord> &remotes = sources.remoteAnswers.find(unsigned(n)).value();
        const auto countsIt = sources.answerCounts.constFind(unsigned(n));
        const QMap<QString, int> &counts = countsIt == sources.answerCounts.cend() ? noCounts : countsIt.value();
        const QByteArray carried = carriedTexts.value(unsigned(n));
        std::shared_ptr<const KeptQuestion> question = kept.questions.value(unsigned(n));
        if (!question || !isCurrent(*question, sources, record, remotes, counts)
            || question->resumed != (carried.isNull() ? nullptr : sources.resumed))
            question = makeQuestion(unsigned(n), sources, record, remotes, counts, kept.remoteNumbers, carried);
        questions.insert(unsigned(n), question);
    }
    kept.questions = questions;

    // Totals over every question, in question order as the table adds them.
    const QList<QString> remotes = sources.remoteTally.keys();
    QVector<float> totals(kept.remoteNumbers.size(), 0.0f);
    QVector<unsigned int> answered(kept.remoteNumbers.size(), 0);
    for (const auto &question : qAsConst(kept.questions)) {
        for (const KeptQuestion::Vote &vote : question->piece->votes) {
            totals[vote.remote] += vote.points;
            ++answered[vote.remote];
        }
    }

    RecordText text;
    const unsigned int minReply = sources.minReply;
    text.before = sources.before;
    text.after = sources.after;
    text.positions.fill(-1, kept.remoteNumbers.size());
    text.remotes.reserve(remotes.size());
    kept.remoteStarts.resize(kept.remoteNumbers.size());
    QHash<quint32, QByteArray> totalTexts; // a class has few distinct totals
    for (int i = 0; i < remotes.size(); ++i) {
        const QString &remote = remotes.at(i);
        const int number = kept.remoteNumbers.value(remote, -1);
        const float total =
            number < 0 ? remoteTotal(0.0f, 0, minReply, sources.participationScore, sources.maxPoints)
                       : remoteTotal(totals[number], answered[number], minReply, sources.participationScore,
                                     sources.maxPoints);
        const QString loan = sources.loans.value(remote);
        QByteArray start;
        if (number < 0) {
            start = ClsXml::voteStartText(QLatin1Char('#') + remote, loan);
        } else {
            text.positions[number] = i;
            KeptTexts::RemoteStart &keptStart = kept.remoteStarts[number];
            if (keptStart.text.isEmpty() || keptStart.loan != loan) {
                keptStart.text = ClsXml::voteStartText(QLatin1Char('#') + remote, loan);
                keptStart.loan = loan;
            }
            start = keptStart.text;
        }
        quint32 bits = 0;
        std::memcpy(&bits, &total, sizeof bits);
        auto totalText = totalTexts.constFind(bits);
        if (totalText == totalTexts.cend())
            totalText = totalTexts.insert(bits, ClsXml::totalScoreText(shortNumber(total)));
        start += totalText.value();
        text.remotes.append(start);
    }
    text.blankVote = ClsXml::voteRestText({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank}, 0);
    if (!sources.resumed) {
        for (const auto &question : qAsConst(kept.questions))
            text.questions.append(question->piece);
        return text.text(kept.buffer);
    }
    // The resumed record's questions in its own order, those the replay
    // did not take too; then the questions asked since.
    QSet<unsigned int> placed;
    for (const ResumedRecord::Question &question : sources.resumed->questions) {
        const auto replayed = kept.questions.constFind(question.number);
        if (question.number > 0 && replayed != kept.questions.cend() && !placed.contains(question.number)) {
            text.questions.append(replayed.value()->piece);
            placed.insert(question.number);
            continue;
        }
        auto piece = std::make_shared<KeptQuestion::Piece>();
        piece->carried = question.text;
        text.questions.append(piece);
    }
    for (auto it = kept.questions.cbegin(); it != kept.questions.cend(); ++it) {
        if (!placed.contains(it.key()))
            text.questions.append(it.value()->piece);
    }
    return text.text(kept.buffer);
}
