#include "session/votesessionstackexporter.h"

#include "foundation/fatalexit.h"
#include "foundation/iuserprompt.h"
#include "foundation/logging.h"
#include "foundation/savefile.h"
#include "foundation/workingfolder.h"
#include "records/clsxml.h"
#include "registration/iloanclicker.h"
#include "session/ivotesessionstack.h"
#include "settings/tallyvoxidvalidator.h"
#include "settings/tallyvoxsettings.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <cstring>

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
            it = m_decimals.insert(bits, QString::number(double(value), 'f', 2));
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
// all of them. An empty answer is never correct: it would otherwise earn the correct points
// on every question without a correct answer.
struct CorrectAnswers
{
    explicit CorrectAnswers(const QString &joined)
        : whole(joined)
        , parts(joined.split(QLatin1Char('|')))
    {
    }
    bool isCorrect(const QString &answer) const
    {
        return !answer.isEmpty() && (answer == whole || parts.contains(answer));
    }
    const QString whole;
    const QStringList parts;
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

} // namespace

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
{
    if (m_process)
        m_process->insertCallback(this);
}

QString VoteSessionStackExporter::copyPathFor(const QString &recordPath)
{
    static const QString xml = QStringLiteral(".xml");
    if (recordPath.endsWith(xml))
        return recordPath.left(recordPath.size() - xml.size()) + QStringLiteral(".xraw");
    return recordPath + QStringLiteral(".xraw");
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
    if (m_stack->getLastVoteSessionID() == 0)
        return QString();

    const QString name = baseFilename.isEmpty() ? sessionName : baseFilename;
    const QString folder = WorkingFolder::resolve(m_settings->getCurrentCoursePath()) + QLatin1Char('/')
                           + dataFolder + QLatin1Char('/');
    if (ext == XmlRecordFile) {
        const QString path = folder + name + QStringLiteral(".xml");
        if (writeXml(path) == Result::WriteFailed)
            reportDiskError(path);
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
    const QString correctPoints = QString::number(m_settings ? m_settings->getPerformanceScore()
                                                             : performanceScore, 'g', 6);
    const QString anyPoints = QString::number(m_settings ? m_settings->getPerformanceParticipation()
                                                         : performanceParticipation, 'g', 6);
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

        QString header = QStringLiteral("Question %1|%2|%3").arg(n).arg(record.voteModeInitials).arg(record.precision);
        if (record.anonymous)
            header += QStringLiteral("|AP");
        table.questionRow << header << QStringLiteral("Score") << QStringLiteral("Final Answer Time")
                          << QStringLiteral("Number of Attempts") << QStringLiteral("First Response")
                          << QStringLiteral("Time");
        table.startRow << record.startTime << kBlank << kBlank << kBlank << kBlank << kBlank;
        table.stopRow << record.stopTime << kBlank << kBlank << kBlank << kBlank << kBlank;
        table.correctRow << record.correctAnswers << kBlank << kBlank << kBlank << kBlank << kBlank;

        int r = 0;
        for (auto it = answers.cbegin(); it != answers.cend(); ++it, ++r) {
            QStringList &row = table.responseRows[r];
            const auto count = counts.constFind(it.key());
            if (count == counts.cend()) {
                row << kBlank << kBlank << kBlank << kBlank << kBlank << kBlank;
            } else if (it.value()) {
                const float points = performanceParticipation
                                      + (correct.isCorrect(it.key()) ? performanceScore : 0.0f);
                row << numbers.whole(count.value()) << numbers.twoDecimals(points) << kBlank << kBlank << kBlank
                    << kBlank;
            } else {
                row << numbers.whole(count.value()) << kBlank << kBlank << kBlank << kBlank << kBlank;
            }
        }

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
            const RemoteAnswerRecord &answer = next.value();
            const float points = performanceParticipation
                                 + (!record.anonymous && correct.isCorrect(answer.countedAnswer)
                                        ? performanceScore
                                        : 0.0f);
            totals[i] += points;
            ++answered[i];
            row << (record.anonymous ? kAnonymousAnswer : answer.finalAnswer) << numbers.twoDecimals(points)
                << numbers.twoDecimals(answer.finalAnswerTime) << numbers.whole(answer.attempts)
                << (record.anonymous ? kAnonymousAnswer : answer.firstAnswer)
                << numbers.twoDecimals(answer.firstAnswerTime);
        }
    }

    const unsigned int n = unsigned(questionCount);
    switch (m_settings ? m_settings->getParticipationRequirement() : 99u) {
    case 0:
        table.minReply = n - 1u;
        table.requirementText = QStringLiteral("all but one question");
        break;
    case 1:
        table.minReply = unsigned(double(n) * 0.75);
        table.requirementText = QStringLiteral("at least 75% of the questions");
        break;
    case 2:
        table.minReply = unsigned(double(n) * 0.5);
        table.requirementText = QStringLiteral("at least 50% of the questions");
        break;
    case 3:
        table.minReply = n;
        table.requirementText = QStringLiteral("100% of questions");
        break;
    case 4:
        table.minReply = 1;
        table.requirementText = QStringLiteral("at least one question");
        break;
    default:
        table.minReply = 0;
        table.requirementText = QString();
        break;
    }
    table.scoringLine = QStringLiteral("Scoring,Performance = %1,Participation = %2,Min Reply = %3,"
                                       "Min Correct = %4,\"\"\n")
                            .arg(shortNumber(maxPoints), shortNumber(participationScore))
                            .arg(table.minReply)
                            .arg(minCorrect);

    for (int i = 0; i < remotes.size(); ++i) {
        float total = totals[i];
        if (answered[i] >= table.minReply)
            total += participationScore;
        if (maxPoints > 0 && total > maxPoints)
            total = maxPoints;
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
