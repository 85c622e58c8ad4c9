#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class clsLectures;
class clsSession;

// One stored session as the review window goes through it, without a window:
// the thumbnails, the current question and its response rows, and every edit
// of a question (deleted flag, correct answers, a response's points,
// significant figures or characters), each written at once through
// clsSession and reported as a result the window shows.
//
// The session list belongs to the gradebook and is replaced by its next load,
// so close() must drop it before that happens. Main thread only.
class SessionReviewModel
{
public:
    // Stands for every response of a long-answer question that is not listed.
    static const QString otherResponseKey; // "[ Other Response ]"
    // Bar width per percent of the votes (315 pixels at 100 %).
    static constexpr double barPixelsPerPercent = 3.15;

    struct Thumbnail
    {
        int number = 0;    // the record's question number
        QString name;
        QString imagePath; // the question's screenshot
        bool deleted = false;
        // The name, and " (Deleted) " for a deleted question, then a line break.
        QString text() const;
    };

    struct ResponseRow
    {
        // Names the row in every edit: the record's own key of its response
        // (the letter of a choice), never a case round trip of the text shown.
        QString key;
        QString text;         // as the teacher reads it
        double percentage = 0;
        double votes = 0;
        double points = 0;
        int barWidth = 0;
        QString percentText;  // default locale, 0 decimals and "%"
        QString votesText;    // default locale, whole number
        QString pointsText;   // default locale, 2 decimals
        bool correct = false;
        bool other = false;   // the long-answer "[ Other Response ]" row
    };

    struct Question
    {
        int number = 0;
        QString type;         // "MC", "NU", "AN", "LA"
        bool deleted = false;
        QStringList answers;  // the record's correct answers
        QString answerText;   // typedText(answers)
        bool otherCorrect = false;
        // Long answer: by votes, most first, then "[ Other Response ]";
        // otherwise in key order. Responses that give one answer key (texts
        // differing only in case or in blanks around them) are one row with
        // their votes added, named by the first one's key; its points are
        // those scoring gives the answer.
        QVector<ResponseRow> rows;
    };

    // Damaged: the record no longer parses (clsSession::isDamagedRecord), so
    // no edit can be stored; WriteFailed: the file could not be replaced;
    // NotInRecord: the file lacks what the edit was to change (the session's
    // editError() says what), and stays as it was; NoEffect: the record was
    // written, but the scores read back from it do not show the change
    // (refusal() says why); Refused: the record cannot hold the change, and
    // nothing was written (refusal() says why). Stored only when the scores
    // show the change.
    enum class EditResult { Stored, Invalid, WriteFailed, Damaged, NotInRecord, NoEffect, Refused };

    // Shows session index of lectures, first question current; a list rooted
    // in another folder than coursePath is re-pointed at it first.
    void open(clsLectures *lectures, int index, const QString &coursePath);
    // Drops the session list (before the gradebook replaces it).
    void close();
    bool isOpen() const { return m_session != nullptr; }
    clsLectures *lectures() const { return m_lectures; }
    int sessionIndex() const { return m_index; }
    clsSession *session() const { return m_session; }

    // Name " - " date ", " time.
    QString title() const;
    // Why the open session's record cannot be read; empty when it reads.
    QString unreadableMessage() const;
    // Reads the question table again (after the record changed).
    void reloadQuestions();
    QVector<Thumbnail> thumbnails() const;
    int questionCount() const { return m_numbers.size(); }

    // Row of the current question in the thumbnail list.
    int current() const { return m_current; }
    // False, and nothing changes, for a row outside the list.
    bool setCurrent(int row);
    bool canGoBack() const { return m_current > 0 && questionCount() >= 2; }
    bool canGoForward() const { return m_current < questionCount() - 1 && questionCount() >= 2; }
    void back();
    void forward();

    // The record's number of the current question (0 without one).
    int number() const;
    QString type() const;
    static QString typeDisplay(const QString &type);
    bool isDeleted() const;
    // Current significant figures (numeric) or characters (short answer).
    int significant() const;
    // 8 for numeric, 16 for short answer, 0 where none applies.
    int significantMaximum() const;
    Question question() const;

    // ---- Edits of the current question; WriteFailed leaves the record as it was.
    EditResult setDeleted(bool deleted);
    // Typed correct answers as the field shows them (capitals for multiple
    // choice and short answer, those that name the same answer).
    QString normalizeTyped(const QString &text) const;
    // True when one of answers is the row's answer, by the rule scoring uses.
    static bool namesRow(const QStringList &answers, const QString &rowKey);
    // Why the last edit gave NoEffect or Refused; empty otherwise.
    QString refusal() const { return m_refusal; }
    // The record's correct answers for typed ones: the non-empty parts of the
    // text split at ",". A part that begins with a double quote, blanks
    // before it aside, runs to the next one, commas and all; two double
    // quotes inside stand for one ("PARIS,\"X,Y\"" is PARIS and X,Y).
    static QStringList typedAnswers(const QString &text);
    // The answers as the field shows them, so that typedAnswers gives each
    // back whole: joined with ",", those holding a comma or beginning with a
    // double quote quoted.
    static QString typedText(const QStringList &answers);
    // The correct answers from ticked row keys (in key order, as the record
    // will keep them), followed by the record's answers that no row shows.
    QStringList answersFromTicks(const QStringList &ticked, const QStringList &rowKeys) const;
    EditResult storeCorrectAnswers(const QStringList &answers);
    // text is read in the default locale; Invalid (nothing written) when it
    // is not a number.
    EditResult storePoints(const QString &rowKey, const QString &text);
    EditResult storeSignificant(int n);
    // Points of the "[ Other Response ]" row, ticked or not.
    double otherRowPoints(bool correct) const;

    static QString pointsText(double points);

private:
    EditResult outcome(bool stored) const;
    EditResult refuse(const QString &reason, EditResult result = EditResult::NoEffect);
    // After a cut: every voter's answer in a row the review shows, scored
    // with that row's points.
    EditResult checkVotesInRows();
    // An answer as the record keeps it: long answers as given, others in
    // capitals that name the same answer, without blanks around them.
    QString storedForm(const QString &answer) const;

    QString m_refusal;
    clsLectures *m_lectures = nullptr;
    clsSession *m_session = nullptr;
    int m_index = -1;
    int m_current = 0;
    QVector<int> m_numbers; // question numbers, ascending
};
