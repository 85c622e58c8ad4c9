#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// One stored class session, read from its session record. This is the
// reading the resume of an interrupted session needs: the question table, the
// response table, the voter rows and the loans. Scoring and editing records
// are not here.
//
// Each object parses its own file once, when it is built, into tables of its
// own; no document is shared, so two stored sessions never see each other's
// content. One thread at a time.
class clsSession : public QObject
{
    Q_OBJECT
public:
    // Inner keys of questionTable (each value a one-element list).
    static const QString question_isAnonymous;        // "isAnonymous"
    static const QString question_StopTime;           // "StopTime"
    static const QString question_Type;               // "Type"
    static const QString question_isSelfPaced;        // "isSelfPaced"
    static const QString question_SigDigits;          // "SigDigits"
    static const QString question_Name;               // "Name"
    static const QString question_StartTime;          // "StartTime"
    static const QString question_isDeleted;          // "isDeleted"
    static const QString question_CorrectAnswerPoints; // "CorrectAnswerPoints"
    static const QString question_CorrectAnswer;      // "CorrectAnswer"
    static const QString question_chartImage;         // "chartImage"
    static const QString question_desktopImage;       // "desktopImage"
    // Inner keys of a responseTable entry.
    static const QString responses_VoteCount;  // "VoteCount"
    static const QString responses_Percentage; // "Percentage"
    static const QString responses_Points;     // "Points"

    // Positions of the nine voter texts of votesByQuestion.
    enum VoterText {
        VoterFinalAnswer = 0,
        VoterFirstResponse = 1,
        VoterClickerId = 2,
        VoterScore = 3,
        VoterFinalAnswerTime = 4,
        VoterAttempts = 5,
        VoterFirstResponseTime = 6,
        VoterLoanedTo = 7,
        VoterTotalScore = 8,
    };

    // index only names the session ("Session " and the index) until a stored
    // name is known. Reads filePath at once.
    clsSession(int index, QString filePath, QString courseFolder, QString fileName,
               QObject *parent = nullptr);

    // True when the file opened and parsed as a session record (root "ssn").
    // Otherwise every table is empty and loadError() says why.
    bool isLoaded() const { return m_loaded; }
    QString loadError() const { return m_loadError; }

    // Clicker ID as stored ("id", trimmed) -> the student the remote was lent
    // to ("lto"), from every voter row that names one.
    QHash<QString, QString> getLoanClicker() const { return m_loans; }

    // Twelve texts for question idx (self-paced flag, correct-answer points,
    // "", name, "", stop time, start time, significant digits, anonymous
    // flag, deleted flag, type, ""), with "N"/"MC" defaults for a question
    // that is not in the record; correct receives every correct answer of the
    // question. Always true.
    bool getAllParamsPerQ(int idx, QStringList &params, QStringList &correct) const;

    // The number of question elements read, deleted ones included.
    int questionCount() const { return questionTable.size(); }

    QString getSessionDisplayName() const { return m_sessionName; }

    // "#" and the ID padded with leading zeros to 8 characters; every "#" of
    // the input is dropped first. Longer IDs keep their length.
    static QString normalizeClicker(QString clickerId);
    // "#" and the ID without leading zeros.
    static QString deNormalizeClickerID(QString clickerId);
    // A stored multiple-choice answer as its label: A to E and "?" unchanged,
    // the character codes 49 to 53 as A to E, anything else empty.
    static QString voteLabel_MC(const QString &value);

    // question idx -> key -> one-element list.
    QHash<int, QHash<QString, QStringList>> questionTable;
    // question idx -> response text -> VoteCount/Percentage/Points. A question
    // without recorded responses has no entry.
    QHash<int, QHash<QString, QHash<QString, QString>>> responseTable;
    // question idx -> normalised clicker ID -> the nine voter texts.
    QMap<int, QMap<QString, QStringList>> votesByQuestion;

    const QString filePath;
    const QString courseFolder;
    const QString fileName;

private:
    void load();

    bool m_loaded = false;
    QString m_loadError;
    QString m_sessionName;
    QHash<QString, QString> m_loans;
};
