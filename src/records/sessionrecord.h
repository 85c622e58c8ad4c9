#pragma once

#include <QString>
#include <QTypeInfo>
#include <QVector>

// One session record as read from its file, once: the root's scoring
// attributes, the questions in record order with their responses and their
// voters. Texts are kept as stored (trimmed where readers trim). A vote's
// texts are numbers into the record's table of texts, which holds each
// distinct text of its votes once: a record of 500 remotes repeats the same
// IDs, answers, points and times in every question, and equal numbers mean
// equal texts, so sums and lookups compare numbers. A plain value: any thread
// may read a record into one, and it can be handed to another thread
// afterwards.
struct SessionRecord
{
    // A text of the record's table; kNoText is the null text (an attribute
    // that is absent, or blank once trimmed).
    using Text = quint32;
    static constexpr Text kNoText = 0;

    struct Vote
    {
        Text key = kNoText;           // the remote's ID upper-cased and normalised: its one key in sums and lookups
        Text id = kNoText;            // "id", trimmed
        Text answer = kNoText;        // "ans", trimmed
        Text firstResponse = kNoText; // "fans", trimmed
        Text score = kNoText;         // "scr", trimmed
        Text answerTime = kNoText;    // "fanst", trimmed
        Text attempts = kNoText;      // "att", trimmed
        Text time = kNoText;          // "tm", trimmed
        Text loanedTo = kNoText;      // "lto", trimmed
        Text totalScore = kNoText;    // "tscr", trimmed
    };

    struct Response
    {
        QString text;   // "respS", or for a choice question the letter of "resp_x" as in the name
        QString key;    // "respLS" (the text lower-cased when absent), or the letter
        QString value;  // count and points joined by ","
    };

    struct Question
    {
        QString idxText;     // "idx", trimmed
        int idx = 0;         // 0 when "idx" is not a number
        QString name;        // "qn"
        QString type;        // "qType", case as stored
        QString sig;         // "sig"
        QString selfPaced;   // "isspp"
        QString anonymous;   // "isap"
        QString deleted;     // "isDel", "N" when absent
        QString start;       // "strt"
        QString stop;        // "stp"
        QString correct;     // "cans"
        QString correctPoints; // "anspt", "0" when absent
        bool hasCorrectPoints = false;
        QString anyPoints;   // "anypt"
        bool hasAnyPoints = false;
        QVector<Response> responses; // in record order
        QVector<Vote> votes;         // in record order, every "v" with a non-blank "id"; sized once

        bool isDeleted() const;
        // "LA", "AN" and "NU" keep their responses as rows; any other type is
        // a choice question.
        bool isTextQuestion() const;
    };

    bool loaded = false;
    QString error;              // why the record did not load
    bool gone = false;          // not loaded because no file has the name (deleted meanwhile)
    bool hasSessionName = false;
    QString sessionName;        // "ssnn" as stored
    QString participation;      // "part"
    QString performanceCap;     // "perf"
    QString minimumReplies;     // "minrep"
    bool hasRequirement = false;
    QString requirement;        // "MinPart_S"
    QVector<Question> questions;
    // The votes' texts: entry 0 is the null text, every other one a distinct
    // non-empty text.
    QVector<QString> texts{QString()};

    const QString &text(Text text) const { return texts.at(int(text)); }
    // The first question with that index, or null.
    const Question *question(int idx) const;
    // The positions in questions of the questions their numbers find (the
    // first of each "idx" of 1 or more), in record order.
    QVector<int> numberedQuestions() const;

    // Reads the file at path: checked as outside XML first, then read in one
    // pass. A file that is missing, refused, not well-formed or not a session
    // record ("ssn" root) gives loaded false, no question and the reason;
    // gone too when it is missing and not back within a moment.
    static SessionRecord read(const QString &path);
    // The same reading the file's bytes into *buffer, whose capacity is kept
    // for the next record the thread reads.
    static SessionRecord read(const QString &path, QByteArray *buffer);
    static SessionRecord fromBytes(const QByteArray &bytes);
    // The two readings behind fromBytes, apart for tests that hold them to
    // one another. readPlain is the quick one (libxml2's SAX2 parser): it
    // takes only a plain well-formed UTF-8 record and returns false for
    // anything else, leaving *record empty. readChecked reads any bytes
    // through the outside-XML checks token by token and gives every refusal
    // and parse error its text; fromBytes falls back to it.
    static bool readPlain(const QByteArray &bytes, SessionRecord *record);
    static SessionRecord readChecked(const QByteArray &bytes);
    // The root's attributes of a record's bytes (its name, its scoring), as
    // fromBytes reads them, without reading on: what follows the root's start
    // tag may be missing or damaged. False, *record untouched, when the bytes
    // hold no readable root of a session record; loaded stays false.
    static bool readRoot(const QByteArray &bytes, SessionRecord *record);

    // A number of a record, by one rule whatever the interface language and
    // the system locale: the C locale's form (what this program writes);
    // else, as other tools and decimal-comma machines write them, a lone
    // "," or "." is the decimal point ("2,5", "1,000" is 1), a separator
    // that recurs groups thousands ("1.000.000"), and with both the last
    // one is the decimal point ("1.000,5", "1,000.5"). Anything else,
    // blank, NaN or infinite gives 0 and *ok false.
    static double number(const QString &text, bool *ok = nullptr);
    // The key of a remote in every sum and lookup: blanks dropped, upper
    // case, padded to 8 characters after "#".
    static QString remoteKey(const QString &clickerId);
    // The key of an answer in every comparison of answers (a vote with a
    // response row, with a correct answer, a tick with a row): in NFC form,
    // trimmed, fully case-folded, so an answer typed in capitals names the
    // answer its voters gave: "STRASSE" is "straße", "ΛΌΓΟΣ" is "λόγος".
    // Where a record keeps rows that only this key joins, a vote still takes
    // the row of its own text first (clsSession's scoring).
    static QString answerKey(const QString &answer);
    // An answer as the review shows it: in capitals, but only letters whose
    // capital folds as they do, so the shown text names the same answer and
    // keeps its spelling ("straße" shows "STRAßE"; a dotless "ı" stays).
    static QString answerShown(const QString &answer);
    // A short answer in NFC form cut to its first n characters, trimmed
    // before and after. A character is a grapheme cluster, so a cut never
    // parts a letter from its marks, a flag's two halves or an emoji from
    // its skin tone, and cutting an answer or its answerKey names the same
    // answer ("İ" is "i̇" in lower case: one character either way). The one
    // cut of votes, rows and correct answers alike.
    static QString cutAnswer(const QString &answer, int n);
};

Q_DECLARE_TYPEINFO(SessionRecord::Vote, Q_PRIMITIVE_TYPE);
// Strings and vectors only: the vectors move their elements instead of copying them.
Q_DECLARE_TYPEINFO(SessionRecord::Response, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(SessionRecord::Question, Q_MOVABLE_TYPE);
