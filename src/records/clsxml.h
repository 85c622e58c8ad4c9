#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// Writer of the session record: the tag names every reader and editor of
// records uses, the legend, the root attributes and the question elements.
// It keeps no state; build one on the stack for each record. Runs on the
// caller's thread.
class ClsXml : public QObject
{
    Q_OBJECT
public:
    // One row of the session table as cells: three leading cells, then six
    // per question. Cells travel as lists so that a comma inside an answer or
    // a student's name never moves a value onto another question.
    using Rows = QList<QStringList>;

    static const QString qSession_TG;                               // "ssn"
    static const QString qPoll_TG;                                  // "p"
    static const QString qVoting_TG;                                // "v"
    static const QString qCorrectAnswerList_TG;                     // "cansLs"
    static const QString qCorrectAnswerRow_TG;                      // "cansR"
    static const QString qResponseList_TAG;                         // "respLs"
    static const QString qResponseRow_TAG;                          // "respR"
    static const QString qPart_TG;                                  // "part"
    static const QString qPerf_TG;                                  // "perf"
    static const QString qMinRep_TG;                                // "minrep"
    static const QString qSessionName_TG;                           // "ssnn"
    static const QString qRoot_MinParticipationRequiredSetting_TG;  // "MinPart_S"
    static const QString qRoot_CreatedDateAndTimeSignature_TG;      // "cdts"
    static const QString qName_TG;                                  // "qn"
    static const QString qIdx_TG;                                   // "idx"
    static const QString qType_TG;                                  // "qType"
    static const QString qSigChar_TG;                               // "sig"
    static const QString qIsSpp_TG;                                 // "isspp"
    static const QString qIsAnon_TG;                                // "isap"
    static const QString qIsDeleted_TG;                             // "isDel"
    static const QString qStartTime_TG;                             // "strt"
    static const QString qStopTime_TG;                              // "stp"
    static const QString qCorrectAnswer_TG;                         // "cans"
    static const QString qCorrectAnswerPoints_TG;                   // "anspt"
    static const QString qAnyResponsePoints;                        // "anypt"
    static const QString qResponsePfx_TG;                           // "resp"
    static const QString qResponseLowerString_TAG;                  // "respLS"
    static const QString qResponseExactString_TAG;                  // "respS"
    static const QString qResponseCountPoint_TAG;                   // "respCP"
    static const QString qClickerId_TG;                             // "id"
    static const QString qLoanedTo_TG;                              // "lto"
    static const QString qtScore_TG;                                // "tscr"
    static const QString qFinalAnswer_TG;                           // "ans"
    static const QString qScore_TG;                                 // "scr"
    static const QString qFinalAnswerTime_TG;                       // "fanst"
    static const QString qNumberAttempts_TG;                        // "att"
    static const QString qFirstResponse_TG;                         // "fans"
    static const QString qTime_TG;                                  // "tm"
    static const QString qBoolFlagConstant;                         // "Y"
    static const QString responseTag_Delimiter;                     // ","
    static const QString responseTag_DefaultValue;                  // "0,0.00"

    // Columns of the remote rows, and positions inside a response value.
    static constexpr int qTallyvox_Index = 0;
    static constexpr int qLoan_Index = 1;
    static constexpr int qTotalScore_Index = 2;
    static constexpr int responseTag_CountIndex = 0;
    static constexpr int responseTag_PointsIndex = 1;

    explicit ClsXml(QObject *parent = nullptr);

    // Appends the 39 legend comments to the document's top level; call it
    // while the document is still empty so the legend comes first.
    void addNamingComments(QDomDocument doc);

    // Sets MinPart_S, cdts (only for a non-blank sourcePath), ssnn, perf,
    // part and minrep of the root from the scoring line. minCorrect is not
    // stored anywhere.
    void formatRootNode(QDomElement root, const QString &scoringLine, QString minCorrect,
                        QString requirementText, QString sourcePath);

    // Builds one question element per question group of questionRow, with
    // its correct answers, responses and one remote element per remote row,
    // and writes the whole record to xmlPath and, unless copyPath is blank,
    // the same text to copyPath.
    //
    // Both files are replaced atomically: the text goes to temporary files
    // first and only a complete text replaces a file, so a failure leaves
    // the previous record whole. Returns false when a file cannot be
    // written; true when both were written or when the session holds no
    // question (nothing is touched then).
    //
    // The question elements go straight into the file's text and are not
    // added to the caller's document (a document of some 50,000 elements is
    // far too slow to build for a write after every poll); the document
    // supplies everything else in the file.
    bool formatPollingAndVotes(QDomDocument doc, QDomElement root, const QStringList &questionRow,
                               const QString &correctPointsText, const QStringList &startRow,
                               const QStringList &stopRow, const QStringList &correctRow,
                               const Rows &responseRows, const Rows &remoteRows, QString xmlPath,
                               QString copyPath, const QString &anyPointsText);

    // The record's text in pieces (UTF-8), so that a writer can keep the
    // pieces of questions that did not change; formatPollingAndVotes is
    // made of them, so both give the same bytes.
    struct QuestionText
    {
        QByteArray head;       // start tag, attributes and any lists
        bool bodyOpen = false; // the head already opened the element's body
    };
    // The question of the six columns from c of the rows; number from 1.
    static QuestionText questionText(int number, int c, const QStringList &questionRow,
                                     const QString &correctPointsText, const QStringList &startRow,
                                     const QStringList &stopRow, const QStringList &correctRow,
                                     const Rows &responseRows, const QString &anyPointsText);
    // The id, lto and tscr attributes of a remote row, the same in every
    // question.
    static QByteArray remoteAttributesText(const QStringList &remote);
    // Appends a whole question element: its head, then for each remote with
    // a vote's rest (voteRestText; a null entry skips the remote) its vote
    // element, then its end.
    static void appendQuestion(QByteArray &out, const QuestionText &question,
                               const QVector<const QByteArray *> &remoteAttributes,
                               const QVector<const QByteArray *> &voteRests);

    // A vote element in pieces, for a writer that puts a record together by
    // copying bytes: its start ("<v" indented, with the remote's id and lto
    // attributes, the same in every question and from one write to the
    // next), the tscr attribute (the same in every question), and its rest
    // (the ans to tm attributes of the question at column c of a remote row,
    // and the element's end). The start and the tscr attribute together are
    // "  <v" and remoteAttributesText.
    static QByteArray voteStartText(const QString &clickerId, const QString &loanedTo);
    static QByteArray totalScoreText(const QString &totalScore);
    static QByteArray voteRestText(const QStringList &remote, int c);
    // The same from the six cells.
    static QByteArray voteRestText(const QString &finalAnswer, const QString &score, const QString &finalAnswerTime,
                                   const QString &attempts, const QString &firstResponse, const QString &time);
    // A question element put together from pieces at out: its start (the
    // head, and the opening of its body when it has votes and the head did
    // not open it), the caller's vote elements, then its end. Each returns
    // the end of what it wrote; questionFrameSize is the bytes of the start
    // and the end together. With the vote elements of appendQuestion in
    // between, the same bytes as appendQuestion.
    static qint64 questionFrameSize(const QuestionText &question, bool hasVotes);
    static char *writeQuestionStart(char *out, const QuestionText &question, bool hasVotes);
    static char *writeQuestionEnd(char *out, const QuestionText &question, bool hasVotes);
    // The document's text before the question elements and after them.
    static void documentText(QDomDocument doc, QDomElement root, bool hasQuestions, QByteArray *before,
                             QByteArray *after);

    // The text with every character removed that XML 1.0 cannot hold
    // (control characters other than tab, line feed and carriage return,
    // unpaired surrogates, U+FFFE and U+FFFF).
    static QString xmlSafe(const QString &text);

    // The answer text of a response label: "Response " and the answer. Only
    // the leading word goes, so an answer that itself contains "Response"
    // stays whole.
    static QString responseTextFromLabel(const QString &label);
};
