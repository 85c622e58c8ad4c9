#pragma once

#include "session/votesessionstackprocess.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ILoanClicker;
class IVoteSessionStack;
class RecordWriter;
class TallyvoxSettings;

// Writes the running class session into the course's "SessionData" folder:
// after every processed poll and once more when the class session closes it
// lays the whole session out as one table (a scoring line, four header rows,
// a row per answer text and per remote, six columns per question) and has the
// session record rewritten from it.
//
// Main thread, no lock: the data it reads (the processing data, the stack's
// tallies, the settings) are written on the same thread. For the record the
// main thread only takes implicitly shared copies of those data, which later
// changes never reach; a RecordWriter formats and writes the record from them
// on a thread of its own. There the text of each question is kept and made
// again only when what it was made from changed, so a write after a poll
// formats that poll and the remotes' totals, not the whole session; the
// record's bytes are then copied together from those pieces in one pass into
// a buffer kept from one write to the next.
class VoteSessionStackExporter : public QObject
{
    Q_OBJECT
public:
    // Registers itself with the processor. None of the pointers is owned.
    VoteSessionStackExporter(IVoteSessionStack *stack, VoteSessionStackProcess *process,
                             TallyvoxSettings *settings, ILoanClicker *loanClicker,
                             QObject *parent = nullptr);
    // Finishes the writes asked for.
    ~VoteSessionStackExporter() override;

    // Returns once every record write asked for so far has ended; a record
    // that could not be written shows "Error writing to disk" first (which
    // ends the process).
    void waitForWrites();

    // Builds the table and has the record written to path and to its
    // ".xraw" twin. False when a file could not be written (the previous
    // files are then left whole) or the processing data are inconsistent.
    bool exportDataToXML(QString path) const;
    // The table as legacy CSV text. Cells holding a comma, a double quote or
    // a line break are quoted, with their double quotes doubled.
    QString exportDataToCSV() const;

    // True for exactly 8 hexadecimal digits.
    bool isValidClickerIdFormat(QString clickerId) const;
    // The format and the remote ID's check byte.
    bool isValidClickerId(QString clickerId) const;
    // The ID as given.
    QString reformatClickerId(QString clickerId) const;

    // The ".xraw" twin of a record path: only the file's own ".xml"
    // extension is replaced, never a ".xml" inside a folder name.
    static QString copyPathFor(const QString &recordPath);
    // Points and times as the record holds them: two decimals, always with
    // a decimal point, halves rounded up; the same text as
    // QString::number(double(value), 'f', 2).
    static QString twoDecimals(float value);

    QString dataFolder = QStringLiteral("SessionData");
    QString rawExtension = QStringLiteral("raw");
    QString sessionName;
    // Read at the start of every export: from the settings, or for a
    // resumed session from the scoring its record holds.
    float maxPoints = 0;
    float participationScore = 0;
    unsigned int minCorrect = 0;
    float performanceScore = 0;
    float performanceParticipation = 0;

public slots:
    // Writes the record (kind 1) or the legacy CSV files (any other kind)
    // named baseFilename, or the session's name when that is empty. Nothing
    // is written without a selected course or a poll. A file that cannot be
    // written shows "Error writing to disk" and ends the process. Always
    // returns an empty text. The record is written in the background (see
    // waitForWrites); the CSV files before this returns.
    QString exportData(extensions ext = LegacyCsvFile, const QString &baseFilename = QString());

private:
    struct Table;
    struct KeptQuestion;
    struct KeptTexts;
    struct RecordSources;
    struct RecordText;
    enum class Result { Written, WriteFailed, BadData };

    // False (after the fatal report) when a question lacks its records.
    bool buildTable(Table &table) const;
    // What the record is made from, as it is now; null (after the fatal
    // report) when a question lacks its records, or when there is nothing
    // to write.
    std::shared_ptr<const RecordSources> recordSources();

    // Writer's thread: the record's text from the kept question texts,
    // making again those whose sources changed.
    static QByteArray recordText(const RecordSources &sources, KeptTexts &kept);
    // Writer's thread: the text of question n, made from its sources, or
    // carried as the resumed record holds it (its votes then only count
    // toward the remotes' totals).
    static std::shared_ptr<const KeptQuestion> makeQuestion(unsigned int n, const RecordSources &sources,
                                                            const QuestionRecord &record,
                                                            const QMap<QString, RemoteAnswerRecord> &remotes,
                                                            const QMap<QString, int> &counts,
                                                            QHash<QString, int> &remoteNumbers,
                                                            const QByteArray &carried);
    static bool isCurrent(const KeptQuestion &kept, const RecordSources &sources, const QuestionRecord &record,
                          const QMap<QString, RemoteAnswerRecord> &remotes, const QMap<QString, int> &counts);
    // 0: no response row; 1: a row without points; 2: a row with points.
    static int responseState(const RecordSources &sources, const QString &answer);
    unsigned int minReplyFor(unsigned int questionCount, QString *requirementText) const;
    // The resumed record whose scoring the class session goes on under;
    // null for a session not resumed, or a record without that scoring.
    const ResumedRecord *resumedScoring() const;
    QString scoringLine(unsigned int minReply) const;
    QString correctPointsText() const;
    QString anyPointsText() const;
    static QString csvText(const Table &table);
    Result writeXml(const QString &path) const;
    Result writeCsv(const QString &folderAndName, QString *failedPath) const;
    void reportDiskError(const QString &path) const;

    IVoteSessionStack *const m_stack;
    VoteSessionStackProcess *const m_process;
    TallyvoxSettings *const m_settings;
    ILoanClicker *const m_loanClicker;
    std::unique_ptr<RecordWriter> m_writer;
    // Used on the writer's thread only, by one write at a time.
    std::shared_ptr<KeptTexts> m_kept;
    // Counts the class sessions; the kept texts of an earlier one are
    // dropped.
    quint64 m_session = 1;
    // The record's text around the questions, and the scoring it shows.
    QStringList m_frameKey;
    QByteArray m_before;
    QByteArray m_after;
};
