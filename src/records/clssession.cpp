/*
 * Turns one polling session's record into scores, per-question figures and response tables, and
 * answers questions about them. Both constructors hand a record to score(), which gives each
 * voting remote a row number, rates its votes, fills clickerScores and the session totals, and
 * ends with processQuestionInfo(), which builds questionTable and responseTable as text. The query
 * methods read these results or the record itself, so both must belong to the same score() run.
 * processScoringInfo() reads the file again and redoes the whole chain. Remotes are found by the
 * record's form of their key, questions by their idx.
 */
#include "records/clssession.h"

#include "records/clsxml.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

// The student_ names key the inner hashes of clickerScores, the question_ names the entries of
// questionTable and the responses_ names the figures of one response. question_percentage and
// responses_Percentage share one text, which causes no clash because they key different tables.
const QString clsSession::student_Score = QStringLiteral("totalScore");
const QString clsSession::student_PartPoints = QStringLiteral("PartPoints");
const QString clsSession::student_ResponseCount = QStringLiteral("responseCount");
const QString clsSession::student_PerfPoints = QStringLiteral("PerfPoints");
const QString clsSession::question_isAnonymous = QStringLiteral("isAnonymous");
const QString clsSession::question_StopTime = QStringLiteral("StopTime");
const QString clsSession::question_Type = QStringLiteral("Type");
const QString clsSession::question_isSelfPaced = QStringLiteral("isSelfPaced");
const QString clsSession::question_SigDigits = QStringLiteral("SigDigits");
const QString clsSession::question_Name = QStringLiteral("Name");
const QString clsSession::question_StartTime = QStringLiteral("StartTime");
const QString clsSession::question_isDeleted = QStringLiteral("isDeleted");
const QString clsSession::question_CorrectAnswerPoints = QStringLiteral("CorrectAnswerPoints");
const QString clsSession::question_CorrectAnswer = QStringLiteral("CorrectAnswer");
const QString clsSession::question_chartImage = QStringLiteral("chartImage");
const QString clsSession::question_desktopImage = QStringLiteral("desktopImage");
const QString clsSession::question_responseCount = QStringLiteral("ResponseCount");
const QString clsSession::question_correctResponseCount = QStringLiteral("CorrectResponseCount");
const QString clsSession::question_inCorrectResponseCount = QStringLiteral("InCorrectResponseCount");
const QString clsSession::question_notResponded = QStringLiteral("Not Responded");
const QString clsSession::question_totalParticipants = QStringLiteral("TotalParticipants");
const QString clsSession::question_average = QStringLiteral("Average");
const QString clsSession::question_percentage = QStringLiteral("Percentage");
const QString clsSession::question_pointsPossible = QStringLiteral("PointsPossible");
const QString clsSession::responses_VoteCount = QStringLiteral("VoteCount");
const QString clsSession::responses_Percentage = QStringLiteral("Percentage");
const QString clsSession::responses_Points = QStringLiteral("Points");

namespace {

// A question number as the poll sessions write it: decimal digits only.
bool isQuestionNumber(const QString &text)
{
    // Nine digits at most keep the number within an int: 999999999 is below 2147483647.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text) {
        // A plain range test, because QChar::isDigit() would also accept the digits of other
        // scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Field 0 (count) or 1 (points) of a "count,points" value.
QString field(const QString &value, int index)
{
    // "12,2.5" gives "12" for the count and "2.5" for the points. A value without a delimiter is a
    // count as a whole.
    const int comma = value.indexOf(ClsXml::responseTag_Delimiter);
    if (index == ClsXml::responseTag_CountIndex)
        return comma < 0 ? value : value.left(comma);
    if (comma < 0)
        return QString();
    // A second delimiter ends the points, so later fields are ignored. Without one the length -1
    // makes mid() take the rest.
    const int next = value.indexOf(ClsXml::responseTag_Delimiter, comma + 1);
    return value.mid(comma + 1, next < 0 ? -1 : next - comma - 1);
}

// Tells a value without a points field from one whose points field is empty; field() returns an
// empty string for both.
bool hasPointsField(const QString &value)
{
    return value.contains(ClsXml::responseTag_Delimiter);
}

double pointsOfValue(const QString &value)
{
    return SessionRecord::number(field(value, ClsXml::responseTag_PointsIndex));
}

// The per-question figures are read by the report writers: always the C form.
QString fixedTwo(double value)
{
    // QString::number() does not follow the default locale, so 2.5 becomes "2.50" with a point in
    // every interface language.
    return QString::number(value, 'f', 2);
}

// What the record writer stores in place of an anonymous poll's answers.
const QString anonymousAnswer = QStringLiteral("%ap%");

// The points of a vote without an answer.
const double noAnswer = std::numeric_limits<double>::quiet_NaN();

bool isAnswer(double points)
{
    // NaN is unequal to everything, itself included, so noAnswer cannot be tested with ==. Zero
    // and negative points are answers.
    return !std::isnan(points);
}

} // namespace

// The record is read through this->filePath because the parameter of that name has already been
// moved from. This needs the class to declare filePath before m_record, since members are
// initialised in the order of their declaration.
clsSession::clsSession(int index, QString filePath, QString courseFolder, QString fileName, QObject *parent)
    : QObject(parent)
    , filePath(std::move(filePath))
    , courseFolder(std::move(courseFolder))
    , fileName(std::move(fileName))
    , m_record(SessionRecord::read(this->filePath))
    , m_defaultName(defaultSessionName(index))
{
    score();
}

// Scores a record already in memory without reading the file. filePath is still used for the
// picture folder and the file time, and a later processScoringInfo() replaces the given record
// with what the file holds.
clsSession::clsSession(int index, SessionRecord record, QString filePath, QString courseFolder, QString fileName,
                       QObject *parent)
    : QObject(parent)
    , filePath(std::move(filePath))
    , courseFolder(std::move(courseFolder))
    , fileName(std::move(fileName))
    , m_record(std::move(record))
    , m_defaultName(defaultSessionName(index))
{
    score();
}

// Drops the record in memory, so changes that were not written to the file are lost. A pointer
// obtained from question() should be fetched again after this call.
void clsSession::processScoringInfo()
{
    m_record = SessionRecord::read(filePath);
    score();
}

// Works in passes: number the remotes, rate each question's responses, pick the last vote of each
// remote, add up and cap the points, group the answers by remote, then add participation points.
// The results are reset first, so it can run again on a changed record.
void clsSession::score()
{
    clickerScores.clear();
    loanMap.clear();
    studentLoanMap.clear();
    participationPoints = SessionRecord::number(m_record.participation);
    performanceCap = SessionRecord::number(m_record.performanceCap);
    correctAnswerPoints = 0;
    pointsForResponding = 0;
    scoreTotal = 0;
    sessionAverage = 0;
    pointsPossible = 0;

    const int questions = m_record.questions.size();
    // Cleared before the resize so that each entry starts out empty. A resize alone would keep the
    // old answer tables, and the inserts below would mix old points with new ones.
    m_scored.clear();
    m_scored.resize(questions);
    m_rows.clear();
    m_rowKeys.clear();
    // Equal keys are equal numbers in the record: rows are found by number.
    const int texts = m_record.texts.size();
    // Indexed by the number of a key's text in the record; -1 means that the remote has no row
    // yet.
    QVector<int> rowOfKey(texts, -1);
    for (int q = 0; q < questions; ++q) {
        const QVector<SessionRecord::Vote> &votes = m_record.questions.at(q).votes;
        QVector<int> &rowOfVote = m_scored[q].rowOfVote;
        rowOfVote.resize(votes.size());
        for (int v = 0; v < votes.size(); ++v) {
            // A reference, so that the assignment below is remembered for the remote's next vote.
            // Votes by #1, #2 and #1 get the rows 0, 1 and 0.
            int &row = rowOfKey[int(votes.at(v).key)];
            if (row < 0) {
                row = m_rowKeys.size();
                m_rowKeys.append(m_record.text(votes.at(v).key));
                m_rows.insert(m_rowKeys.last(), row);
            }
            rowOfVote[v] = row;
        }
    }
    const int rows = m_rowKeys.size();

    // Per row: the running score, the answers counted, and the order in
    // which remotes first scored (the order clickerScores is filled in).
    QVector<double> sums(rows, 0);
    QVector<int> responses(rows, 0);
    QVector<int> scoredRows;
    // The last question in which a vote of the row was met. Comparing it with the current question
    // saves clearing the list for each one, and -1 matches no question.
    QVector<int> seenIn(rows, -1);
    // One counted answer. They are collected question by question and regrouped by row once the
    // number of answers per row is known.
    struct Answer
    {
        int row;
        int question;
        double points;
    };
    // At most one answer per vote: sized once, not grown vote by vote.
    int voteCount = 0;
    for (const SessionRecord::Question &question : qAsConst(m_record.questions))
        voteCount += question.votes.size();
    QVector<Answer> answers;
    answers.reserve(voteCount);

    // A cap of 0 or less means that there is no cap.
    const bool capped = performanceCap > 0;
    double performancePossible = 0;
    QVector<double> pointsOfAnswer;
    for (int q = 0; q < questions; ++q) {
        const SessionRecord::Question &question = m_record.questions.at(q);
        Scored &scored = m_scored[q];
        const bool choice = !question.isTextQuestion();
        // Starts at 0, so a question whose responses all carry negative points has a largest value
        // of 0.
        double largest = 0;
        QHash<QString, QString> spellingOf;
        for (const SessionRecord::Response &response : question.responses) {
            const QString key = SessionRecord::answerKey(response.key);
            const double points = pointsOfValue(response.value);
            largest = std::max(largest, points);
            if (!choice) {
                // Answers to text questions are also kept by their trimmed lower-case text, where
                // the first response with that text wins. Scored::pointsOfAnswer() tries this
                // table before the one by answer key.
                const QString text = response.key.trimmed().toLower();
                if (!scored.pointsOfText.contains(text))
                    scored.pointsOfText.insert(text, points);
            }
            // A choice response spelt in two cases (resp_A beside resp_a) is
            // read the same way whatever order the attributes were written
            // in, and as an edit leaves it: the lower-case spelling, the one
            // edits write, wins; without it the first spelling in name order.
            const auto seen = spellingOf.constFind(key);
            // Once the stored spelling equals the key, nothing replaces it. In a text question the
            // first response with a given key keeps its place in pointsOf.
            if (seen == spellingOf.cend()
                || (choice && seen.value() != key && (response.text == key || response.text < seen.value()))) {
                scored.pointsOf.insert(key, points);
                spellingOf.insert(key, response.text);
            }
        }
        double correct = SessionRecord::number(question.correctPoints);
        // Without "anypt" the largest response is read as the correct-answer points plus what any
        // answer earns: a largest value of 3 with 2 correct-answer points leaves 1 for any answer.
        // The floor of 0 applies only to this derived figure, so a recorded "anypt" may be
        // negative.
        double extra = question.hasAnyPoints ? SessionRecord::number(question.anyPoints)
                                             : std::max(0.0, largest - correct);
        // An anonymous poll hides the answers, so no voter can earn the
        // correct-answer points there: only what any answer earns counts.
        const bool anonymous = question.anonymous.trimmed() == ClsXml::qBoolFlagConstant;
        if (!anonymous && !question.hasAnyPoints
            && (!question.hasCorrectPoints || question.correctPoints.isEmpty())) {
            // Neither "anypt" nor "anspt": any answer earns what the wrong
            // answers earn, and the correct answers what they earn above it,
            // so a demoted correct answer does not keep its worth. Without a
            // correct response (and in anonymous polls) the largest response
            // stays what any answer earns, as older versions scored it.
            bool anyWrong = false;
            bool anyRight = false;
            double wrong = 0;
            double right = 0;
            // Every row a vote can reach.
            const QHash<QString, double> &rows = choice ? scored.pointsOf : scored.pointsOfText;
            // Inside this block rows is the table of answers and their points and hides the outer
            // count of remotes.
            for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                if (isCorrect(it.key(), question.correct, choice)) {
                    right = std::max(right, it.value());
                    anyRight = true;
                } else {
                    // The first wrong value is taken as it is, so that -1 stays -1 when no wrong
                    // response is worth more. The right side has 0 as its floor instead.
                    wrong = anyWrong ? std::max(wrong, it.value()) : it.value();
                    anyWrong = true;
                }
            }
            if (anyRight) {
                // With a correct A worth 3 and a wrong B worth 1, any answer earns 1 and a correct
                // one 2 more. With B at -1 the figures are -1 and 4, which still add up to 3. If
                // each response is correct, any answer earns 0 and the best response's points all
                // count as correct-answer points.
                extra = anyWrong ? wrong : 0;
                correct = std::max(0.0, right - extra);
            }
        }
        scored.correctAnswerPoints = correct;
        // Elsewhere a response raised above the correct answer's worth can
        // be earned. Points possible are never below 0, whatever any answer earns.
        scored.pointsPossible = std::max(0.0, anonymous ? extra : std::max(correct + extra, largest));
        // Also what an answer hidden by an anonymous poll is credited with, both further down and
        // in processQuestionInfo().
        scored.anyAnswerPoints = extra;

        // One vote per remote and question, the last one read.
        const QVector<SessionRecord::Vote> &votes = question.votes;
        // isLast and votePoints run parallel to question.votes and use the same index.
        scored.isLast.fill(false, votes.size());
        scored.lastVoteOfRow.reserve(votes.size());
        // Walking backwards, the first vote met for a row is its last one. For votes of the rows
        // 0, 1 and 0, vote 2 stands for row 0, vote 1 for row 1, and vote 0 is passed over.
        for (int v = votes.size() - 1; v >= 0; --v) {
            const int row = scored.rowOfVote.at(v);
            if (seenIn.at(row) == q)
                continue;
            seenIn[row] = q;
            scored.isLast[v] = true;
            scored.lastVoteOfRow.append(qMakePair(row, v));
        }
        // Collected in reverse vote order, but lastVoteOf() searches by halves and needs the pairs
        // sorted by row.
        std::sort(scored.lastVoteOfRow.begin(), scored.lastVoteOfRow.end());
        scored.votePoints.fill(noAnswer, votes.size());
        const bool deleted = question.isDeleted();
        if (!deleted) {
            // Each question that is not deleted overwrites these two members, so after the loop
            // they hold the figures of the last such question. The figures per question are in
            // m_scored.
            correctAnswerPoints = correct;
            pointsForResponding = extra;
            performancePossible += scored.pointsPossible;
        }
        // The points of each answer, found once per answer and question.
        pointsOfAnswer.fill(noAnswer, texts);
        for (int v = 0; v < votes.size(); ++v) {
            const SessionRecord::Vote &vote = votes.at(v);
            // A last vote without an answer does not bring back the remote's earlier vote: the
            // question then counts as unanswered and its votePoints stay at noAnswer.
            if (vote.answer == SessionRecord::kNoText || !scored.isLast.at(v))
                continue;
            double &known = pointsOfAnswer[int(vote.answer)];
            if (std::isnan(known)) {
                const QString &answer = m_record.text(vote.answer);
                // The placeholder says only that an answer was given, so it earns what any answer
                // earns and is not looked up among the responses.
                known = answer == anonymousAnswer ? extra : scored.pointsOfAnswer(answer);
            }
            if (deleted) {
                // In a deleted question an answer is worth 0 but still shows as given, which
                // answeredQuestion() relies on. Skipping the rest keeps it out of the sum, the
                // number of answers and the loans.
                scored.votePoints[v] = 0;
                continue;
            }
            // Negative points are an answer like any other: they count
            // toward participation and lower the sum.
            const double points = known;
            scored.votePoints[v] = points;
            const int row = scored.rowOfVote.at(v);
            answers.append({row, q, points});
            // Only counted answers get here, so loanMap leaves out deleted questions and votes
            // without an answer. If a remote was lent to several people, the last question's entry
            // replaces the earlier ones.
            if (vote.loanedTo != SessionRecord::kNoText)
                loanMap.insert(m_record.text(vote.key), m_record.text(vote.loanedTo));
            // Tested before the count goes up, so each row is added once, at its first counted
            // answer.
            if (responses.at(row) == 0)
                scoredRows.append(row);
            sums[row] += points;
            ++responses[row];
        }
    }
    // The cap limits the sum, as the session workbook's MIN(SUM(...)) does;
    // with negative points a cap applied along the way would give another figure.
    if (capped) {
        // With answers worth 6 and -2 and a cap of 5, the sum 4 stays 4. Capping after each answer
        // would give 5 - 2 = 3.
        for (double &sum : sums)
            sum = std::min(sum, performanceCap);
    }
    // The rule counts the questions this reading holds, not the ones the
    // record held when its minimum was last written.
    minimumResponses = minimumReplies(m_record.hasRequirement ? m_record.requirement : QString(), getPollCount(),
                                      m_record.minimumReplies);
    // Participation points are added after the cap and are not limited by it: questions worth 12
    // with a cap of 10 and 2 for participation make 12 points possible, or 14 without a cap.
    pointsPossible = (capped && performanceCap < performancePossible ? performanceCap : performancePossible)
                     + participationPoints;

    // The answers grouped by row, each row's in question order.
    m_answerStart.fill(0, rows + 1);
    // The number of a row's answers goes into the slot after the row, and the running sum turns
    // these numbers into start positions. Rows with 2, 0 and 3 answers give 0, 2, 2, 5, so the
    // answers of a row lie from its own start up to the start of the next row, and a row without
    // answers has an empty range.
    for (const Answer &answer : qAsConst(answers))
        ++m_answerStart[answer.row + 1];
    for (int row = 0; row < rows; ++row)
        m_answerStart[row + 1] += m_answerStart.at(row);
    m_answers.resize(answers.size());
    // A copy that moves on as the rows fill up; m_answerStart itself must keep the starts for
    // figureOf(). Since answers were collected in question order, that order holds within each
    // row.
    QVector<int> filled = m_answerStart;
    for (const Answer &answer : qAsConst(answers))
        m_answers[filled[answer.row]++] = qMakePair(answer.question, answer.points);

    // Remotes without a counted answer get no entry and so do not lower the session average.
    // student_PerfPoints keeps the capped sum, while student_Score may still gain participation
    // points below.
    for (int row : qAsConst(scoredRows)) {
        clickerScores.insert(m_rowKeys.at(row), {{student_Score, sums.at(row)},
                                                 {student_PartPoints, 0},
                                                 {student_ResponseCount, double(responses.at(row))},
                                                 {student_PerfPoints, sums.at(row)}});
    }
    for (auto it = clickerScores.begin(); it != clickerScores.end(); ++it) {
        QHash<QString, double> &result = it.value();
        // All or nothing: with a minimum of 3, a remote with 3 answers gets the full participation
        // points and one with 2 gets none. They come on top of the capped sum, so a total score
        // may exceed the cap.
        if (result.value(student_ResponseCount) >= minimumResponses) {
            result[student_Score] += participationPoints;
            result[student_PartPoints] = participationPoints;
        }
        scoreTotal += result.value(student_Score);
    }
    // Guards the division: without a scored remote the average stays 0.
    if (!clickerScores.isEmpty())
        sessionAverage = scoreTotal / clickerScores.size();
    processQuestionInfo();
}

// The key must have the form used in the record; callers holding a remote's plain number pass it
// through SessionRecord::remoteKey() first. -1 means that the remote has no vote in the session.
int clsSession::rowOf(const QString &key) const
{
    return m_rows.value(key, -1);
}

// Vote numbers start at 0, so the pair (row, -1) sorts before any pair of that row. The search
// lands on the row's own pair if there is one, otherwise on a later row or the end, and the result
// is then -1.
int clsSession::Scored::lastVoteOf(int row) const
{
    const auto found = std::lower_bound(lastVoteOfRow.cbegin(), lastVoteOfRow.cend(), qMakePair(row, -1));
    return found != lastVoteOfRow.cend() && found->first == row ? found->second : -1;
}

// Looks for the trimmed lower-case text first and for the answer key second. For choice questions
// the text table is empty, so the key decides. An unknown answer earns 0, and only found tells it
// from a known answer worth 0.
double clsSession::Scored::pointsOfAnswer(const QString &answer, bool *found) const
{
    auto it = pointsOfText.constFind(answer.trimmed().toLower());
    if (it == pointsOfText.cend()) {
        it = pointsOf.constFind(SessionRecord::answerKey(answer));
        if (it == pointsOf.cend()) {
            if (found)
                *found = false;
            return 0;
        }
    }
    if (found)
        *found = true;
    return it.value();
}

// Scores several remotes as one participant: the best answer to each question counts, and each
// question counts once toward participation. If one remote earned 2 and 0 in questions 0 and 1 and
// another 1 and 3 in questions 0 and 2, the sum is 2 + 0 + 3 = 5 from three answers. Without a
// counted answer it returns false and leaves both outputs untouched. The keys must have the
// record's form.
bool clsSession::figureOf(const QSet<QString> &keys, double *performance, double *participation) const
{
    // Each remote's answers in question order; several remotes are walked
    // side by side, one question at a time.
    struct Walk
    {
        const QPair<int, double> *at;
        const QPair<int, double> *end;
    };
    // Up to four remotes fit without a heap allocation. The set of keys rules out walking one
    // remote twice.
    QVarLengthArray<Walk, 4> walks;
    for (const QString &key : keys) {
        const int row = rowOf(key);
        if (row >= 0 && m_answerStart.at(row) < m_answerStart.at(row + 1))
            walks.append({m_answers.constData() + m_answerStart.at(row), m_answers.constData() + m_answerStart.at(row + 1)});
    }
    const bool capped = performanceCap > 0;
    double sum = 0;
    int answered = 0;
    // Merges the sorted lists: each round takes the lowest question still ahead and moves on those
    // walks that stand at it. This depends on score() leaving each row's answers in question order
    // with at most one per question.
    for (;;) {
        int question = -1;
        for (const Walk &walk : walks) {
            if (walk.at != walk.end && (question < 0 || walk.at->first < question))
                question = walk.at->first;
        }
        if (question < 0)
            break;
        bool any = false;
        double best = 0;
        for (Walk &walk : walks) {
            if (walk.at == walk.end || walk.at->first != question)
                continue;
            // The first answer is taken as it is, so a single answer worth -1 lowers the sum and
            // is not lifted to 0.
            best = any ? std::max(best, walk.at->second) : walk.at->second;
            any = true;
            ++walk.at;
        }
        ++answered;
        sum += best;
    }
    if (answered == 0)
        return false;
    *performance = capped ? std::min(sum, performanceCap) : sum;
    *participation = answered >= minimumResponses ? participationPoints : 0;
    return true;
}

// Needs the m_scored that score() has just filled for the same record, because both lists are read
// by the same question position.
void clsSession::processQuestionInfo()
{
    questionTable.clear();
    responseTable.clear();
    // Works on a copy, so fileName keeps its ending. For "poll.xml" the chart of question 3 is
    // named "poll_C3.jpg" and its desktop picture "poll_Q3.jpg".
    const QString imageBase = QString(fileName).remove(QStringLiteral(".xml"));
    // The course's "Images" beside the record's "SessionData"; folders above
    // the course keep their names, whatever they are called.
    const QFileInfo recordFolder(QFileInfo(filePath).absolutePath());
    // A record in "/course/SessionData" has its pictures in "/course/Images". Only the last folder
    // name is translated.
    const QString imageFolder = recordFolder.path() + QLatin1Char('/') + imageFolderName(recordFolder.fileName());
    QVector<double> pointsOfAnswer;
    QVector<signed char> correctness;
    for (int q = 0; q < m_record.questions.size(); ++q) {
        const SessionRecord::Question &question = m_record.questions.at(q);
        const Scored &scored = m_scored.at(q);
        const bool choice = !question.isTextQuestion();
        QString correctText = question.correct;
        if (choice) {
            // Every correct answer of a choice question keeps its label ("A|C").
            QStringList labels;
            // "49|51" becomes "A|C". Parts that voteLabel_MC() does not know are dropped, which
            // can leave the question without a correct answer.
            for (const QString &part : question.correct.split(QLatin1Char('|'))) {
                const QString label = voteLabel_MC(part.trimmed());
                if (!label.trimmed().isEmpty())
                    labels << label;
            }
            correctText = labels.join(QLatin1Char('|'));
        }

        // Each figure is a list with a single text. The getters read it with value(0), which gives
        // an empty text when the question or the key is absent.
        QHash<QString, QStringList> entry;
        entry.insert(question_isAnonymous, {question.anonymous});
        entry.insert(question_StopTime, {question.stop});
        entry.insert(question_Type, {question.type});
        entry.insert(question_isSelfPaced, {question.selfPaced});
        entry.insert(question_SigDigits, {question.sig});
        entry.insert(question_Name, {question.name});
        entry.insert(question_StartTime, {question.start});
        entry.insert(question_isDeleted, {question.deleted});
        entry.insert(question_CorrectAnswerPoints, {question.correctPoints});
        entry.insert(question_CorrectAnswer, {correctText});
        // Picture paths are built from the question number only: any other
        // text of the record could name a file anywhere, and the report's
        // copy steps once carried these paths.
        const bool numbered = isQuestionNumber(question.idxText);
        entry.insert(question_chartImage,
                     {numbered ? imageFolder + QLatin1Char('/') + imageBase + QStringLiteral("_C") + question.idxText
                                     + QStringLiteral(".jpg")
                               : QString()});
        entry.insert(question_desktopImage,
                     {numbered ? imageFolder + QLatin1Char('/') + imageBase + QStringLiteral("_Q") + question.idxText
                                     + QStringLiteral(".jpg")
                               : QString()});

        // Counts over one vote per remote, the same votes the scores use.
        int responded = 0;
        int right = 0;
        int wrong = 0;
        int answered = 0;
        double earned = 0;
        // With a correct answer the votes are split into right and wrong and
        // question_responseCount stays 0; without one they are counted only there.
        const bool hasCorrect = !correctText.trimmed().isEmpty();
        // Per answer, found once: its points, and whether it is correct
        // (-1 not yet known, 0 wrong, 1 correct).
        pointsOfAnswer.fill(noAnswer, m_record.texts.size());
        correctness.fill(-1, m_record.texts.size());
        for (int v = 0; v < question.votes.size(); ++v) {
            const SessionRecord::Vote &vote = question.votes.at(v);
            if (!scored.isLast.at(v) || vote.answer == SessionRecord::kNoText)
                continue;
            ++answered;
            const QString &answer = m_record.text(vote.answer);
            // The points are looked up afresh and not taken from votePoints, which holds 0 for
            // deleted questions. A deleted question therefore still shows its real average.
            double &points = pointsOfAnswer[int(vote.answer)];
            if (std::isnan(points))
                points = answer == anonymousAnswer ? scored.anyAnswerPoints : scored.pointsOfAnswer(answer);
            earned += points;
            if (!hasCorrect) {
                ++responded;
                continue;
            }
            signed char &known = correctness[int(vote.answer)];
            if (known < 0)
                known = isCorrect(answer, question.correct, choice) ? 1 : 0;
            if (known)
                ++right;
            else
                ++wrong;
        }
        // The mean points of those who answered, against the question's own
        // points possible.
        const double average = answered > 0 ? earned / answered : 0;
        // Four answers earning 6 points average 1.50, which is 75.00 percent of 2 points possible.
        // With 0 points possible the percentage is 0, which avoids a division by zero.
        const double percentage = scored.pointsPossible > 0 ? average / scored.pointsPossible * 100.0 : 0;
        entry.insert(question_responseCount, {QString::number(responded)});
        entry.insert(question_correctResponseCount, {QString::number(right)});
        entry.insert(question_inCorrectResponseCount, {QString::number(wrong)});
        // Counts the remotes that voted, including those whose last vote has no answer, so it can
        // exceed the number of answers behind the average.
        entry.insert(question_totalParticipants, {QString::number(scored.lastVoteOfRow.size())});
        entry.insert(question_average, {fixedTwo(average)});
        entry.insert(question_percentage, {fixedTwo(percentage)});
        entry.insert(question_pointsPossible, {fixedTwo(scored.pointsPossible)});
        questionTable.insert(question.idx, entry);

        // The shares of the responses rest on the counts stored with them, not on the votes
        // counted above.
        double total = 0;
        for (const SessionRecord::Response &response : question.responses)
            total += SessionRecord::number(field(response.value, ClsXml::responseTag_CountIndex));
        QHash<QString, QHash<QString, QString>> byText;
        for (const SessionRecord::Response &response : question.responses) {
            const QString count = field(response.value, ClsXml::responseTag_CountIndex).trimmed();
            const double counted = SessionRecord::number(count);
            QHash<QString, QString> figures;
            figures.insert(responses_VoteCount, count);
            // Six significant digits: 1 of 3 gives "33.3333" and 1 of 2 gives "50". A response
            // nobody chose gets "0.00", and the test of the total avoids dividing by zero.
            figures.insert(responses_Percentage, total > 0 && counted > 0
                                                     ? QString::number(counted / total * 100.0, 'g', 6)
                                                     : QStringLiteral("0.00"));
            // A missing points field reads "0", while a field that is present but empty stays
            // empty.
            figures.insert(responses_Points, hasPointsField(response.value)
                                                 ? field(response.value, ClsXml::responseTag_PointsIndex).trimmed()
                                                 : QStringLiteral("0"));
            byText.insert(response.text, figures);
        }
        // A question without responses gets no entry, and getResponses() then returns an empty map
        // for it.
        if (!byText.isEmpty())
            responseTable.insert(question.idx, byText);
    }
}

// Replaces the text wherever it occurs in the name, respecting case: "SessionData2" becomes
// "Images2". A name without it comes back unchanged.
QString clsSession::imageFolderName(const QString &recordFolderName)
{
    return QString(recordFolderName).replace(QStringLiteral("SessionData"), QStringLiteral("Images"));
}

// Checks whether imageFolderName() can produce the name by translating it back and forth.
// "Images2" returns as itself, but "ImagesSessionData" comes back as "ImagesImages" and is
// refused. The first test is needed because a name like "Photos" would pass the round trip
// unchanged.
bool clsSession::isImageFolderName(const QString &name)
{
    return name.contains(QLatin1String("Images"))
           && imageFolderName(QString(name).replace(QStringLiteral("Images"), QStringLiteral("SessionData"))) == name;
}

const SessionRecord::Question *clsSession::question(int idx) const
{
    return m_record.question(idx);
}

// Changes the path only. The scores and picture paths stay as they were until processScoringInfo()
// runs.
void clsSession::setSessionFileName(QString courseFolder)
{
    filePath = courseFolder + QStringLiteral("/SessionData/") + fileName;
}

// numberedQuestions() yields positions in the record's list, which are translated here into the
// idx values that the other methods expect.
QList<int> clsSession::questionNumbers() const
{
    QList<int> numbers;
    for (const int q : m_record.numberedQuestions())
        numbers.append(m_record.questions.at(q).idx);
    return numbers;
}

// Leaves out deleted questions. The participation minimum is worked out from this number, so
// deleting a question can lower what participants must answer.
int clsSession::getPollCount() const
{
    int count = 0;
    for (const SessionRecord::Question &question : m_record.questions) {
        if (!question.isDeleted())
            ++count;
    }
    return count;
}

// The ten digits are two each for the year from 2000, the month, day, hour and minute; "1430" at
// the end means 14:30. A name of another form, or with an impossible part such as month 13, gives
// an invalid QDateTime, which callers must test for.
QDateTime clsSession::dateInName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^L(\\d{10})\\.xml$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return QDateTime();
    const QString digits = match.captured(1);
    const QDate date(2000 + digits.left(2).toInt(), digits.mid(2, 2).toInt(), digits.mid(4, 2).toInt());
    const QTime time(digits.mid(6, 2).toInt(), digits.mid(8, 2).toInt());
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// True when sessionDateTime() has to fall back on the file's modification time, so that writing
// the file again also moves the session's date.
bool clsSession::isDatedByFileTime(const QString &path)
{
    return !dateInName(QFileInfo(path).fileName()).isValid();
}

QDateTime clsSession::sessionDateTime() const
{
    QDateTime when = dateInName(fileName);
    if (!when.isValid())
        return recordFile(filePath).lastModified();
    // The name gives only hours and minutes, so the first question's start refines the time and
    // leaves the date alone. A start that does not read as hh:mm:ss keeps the time from the name.
    if (!m_record.questions.isEmpty()) {
        const QTime start = QTime::fromString(m_record.questions.first().start, QStringLiteral("hh:mm:ss"));
        if (start.isValid())
            when.setTime(start);
    }
    return when;
}

QString clsSession::getSessionDate() const
{
    // Shown in gradebook and review headers: the interface language's form.
    return QLocale().toString(sessionDateTime().date(), QLocale::ShortFormat);
}

QString clsSession::getSessionLongDate() const
{
    // The month's name follows the interface language, but the order of month, day and year is
    // fixed.
    return QLocale().toString(sessionDateTime().date(), QStringLiteral("MMMM d, yyyy"));
}

QString clsSession::getSessionTime() const
{
    // The C locale keeps the digits alike in every interface language; five past two in the
    // afternoon is "14:05:00" here and "2:05 PM" in getSessionAPTime().
    return QLocale::c().toString(sessionDateTime().time(), QStringLiteral("hh:mm:ss"));
}

QString clsSession::getSessionAPTime() const
{
    return QLocale::c().toString(sessionDateTime().time(), QStringLiteral("h:mm AP"));
}

// A question that is not in the record counts as multiple choice, the same default as in
// getAllParamsPerQ().
QString clsSession::getTypeOfQuestion(int idx) const
{
    const SessionRecord::Question *found = question(idx);
    return found ? found->type : QStringLiteral("MC");
}

QStringList clsSession::getCorrectAnswer(int idx) const
{
    const auto found = questionTable.constFind(idx);
    if (found == questionTable.cend())
        return QStringList();
    // Splitting an empty text gives a list with one empty text. A known question without a correct
    // answer is thus not an empty list, which stands for an unknown question.
    return found.value().value(question_CorrectAnswer).value(0).trimmed().split(QLatin1Char('|'));
}

// Kept in English because getSessionDisplayName() recognises this exact form and translates it for
// display.
QString clsSession::defaultSessionName(int n)
{
    return QStringLiteral("Session %1").arg(n);
}

QString clsSession::getSessionName() const
{
    return hasStoredSessionName() ? m_record.sessionName : m_defaultName;
}

QString clsSession::getSessionDisplayName() const
{
    // The record keeps a default name in English, as every language exports
    // it; a person reads it in hers.
    static const QRegularExpression defaultName(QStringLiteral("^Session ([0-9]+)$"));
    // A stored name of the default form is translated like m_defaultName, since only the text
    // decides.
    const QString name = getSessionName();
    const QRegularExpressionMatch match = defaultName.match(name);
    return match.hasMatch() ? tr("Session %1").arg(match.captured(1)) : name;
}


int clsSession::getPartRequirementValue(const QString &requirement) const
{
    return minimumRepliesFor(requirement, getPollCount());
}

// Searches the rule for its number and rounds down: of 5 questions "100%" asks for 5, "75%" for 3,
// "50%" for 2 and "all but one question" for 4. Any other text asks for 1. Callers that must
// refuse unknown texts check with isParticipationRule() first.
int clsSession::minimumRepliesFor(const QString &requirement, int n)
{
    int value = 1;
    const int at75 = requirement.indexOf(QLatin1String("75"));
    const int at50 = requirement.indexOf(QLatin1String("50"));
    if (requirement.startsWith(QLatin1String("100")))
        value = n;
    else if (at75 >= 1)
        value = n * 75 / 100;
    else if (at50 >= 1)
        value = n / 2;
    else if (requirement.trimmed().toUpper() == QStringLiteral("all but one question").toUpper())
        value = n - 1;
    // With no questions, "all but one question" gives -1, which is lifted to 0.
    return std::max(0, value);
}

// Returns the rule in its standard spelling whatever the case and the blanks around it, so " At
// Least One Question " becomes "at least one question". An empty result means that the text is not
// one of these rules.
QString clsSession::participationRule(const QString &requirement)
{
    static const QLatin1String rules[] = {QLatin1String("100% of questions"), QLatin1String("all but one question"),
                                          QLatin1String("at least 75% of the questions"),
                                          QLatin1String("at least 50% of the questions"),
                                          QLatin1String("at least one question")};
    const QString text = requirement.trimmed();
    for (const QLatin1String &rule : rules) {
        if (text.compare(rule, Qt::CaseInsensitive) == 0)
            return rule;
    }
    return QString();
}

bool clsSession::isParticipationRule(const QString &requirement)
{
    return !participationRule(requirement).isEmpty();
}

namespace {

// "minrep" as the scoring has always read it: base 10, 0 when it does not
// read; below 0 asks nothing more than 0 does.
int storedMinimum(const QString &stored)
{
    bool isNumber = false;
    // Base 10 reads "010" as ten. A text that is no number, or too large for an int, clears
    // isNumber and counts as 0.
    const int minimum = stored.trimmed().toInt(&isNumber, 10);
    return isNumber ? std::max(0, minimum) : 0;
}

} // namespace

// A known rule is worked out anew and ignores the stored minimum. Otherwise a stored "8" gives 5
// for 5 questions, and a stored "3" stays 3.
int clsSession::minimumReplies(const QString &requirement, int questions, const QString &stored)
{
    questions = std::max(0, questions);
    // A text the program does not know says nothing of how to count: the
    // record's own minimum stands, though never more than it can ask.
    if (!isParticipationRule(requirement))
        return std::min(storedMinimum(stored), questions);
    // Trimmed because minimumRepliesFor() recognises "100" only at the very start of the text.
    return minimumRepliesFor(requirement.trimmed(), questions);
}

QString clsSession::minimumRepliesText(const QString &requirement, int questions, const QString &stored)
{
    // Without a rule nothing tells how to count again: a minimum written
    // capped would stay capped once the questions come back, so the cap is
    // left to the reading (minimumReplies) and the record keeps its own.
    if (!isParticipationRule(requirement))
        return stored;
    const int minimum = minimumReplies(requirement, questions, stored);
    // The stored text is returned unchanged when it already reads as the right number, so a mere
    // difference in writing does not alter the record.
    return minimum == storedMinimum(stored) ? stored : QString::number(minimum);
}

// Without a recorded rule it is inferred from the share of questions the minimum asks for: 3 of 4
// is 75 percent, 2 of 4 is 50 and 9 of 10 is 90, which reads as all but one. A share between the
// ranges, such as 3 of 5 with 60 percent, matches no rule and gives an empty text.
QString clsSession::getParticipationRequirementSetting() const
{
    if (m_record.hasRequirement)
        return m_record.requirement;
    if (questionTable.isEmpty())
        return QString();
    const double x = double(minimumResponses) / double(questionTable.size()) * 100.0;
    if (x > 69 && x < 89)
        return QStringLiteral("at least 75% of the questions");
    if (x > 89 && x < 95)
        return QStringLiteral("all but one question");
    if (x > 1 && x < 39)
        return QStringLiteral("at least one question");
    if (x > 39 && x <= 50)
        return QStringLiteral("at least 50% of the questions");
    if (x > 95 && x <= 100)
        return QStringLiteral("100% of questions");
    return QString();
}

// Turns the number into the record's key form before searching. A remote without a counted answer
// has no entry and gives 0; only found tells this from a score of 0.
double clsSession::lookup(const QString &clickerId, const QString &key, bool *found) const
{
    const auto record = clickerScores.constFind(SessionRecord::remoteKey(clickerId));
    if (record == clickerScores.cend()) {
        if (found)
            *found = false;
        return 0;
    }
    if (found)
        *found = true;
    return record.value().value(key);
}

// Sets notFound to true but does not clear it, so the caller must start it at false. One flag can
// then serve several calls.
double clsSession::getParticipant_Score(const QString &clickerId, bool *notFound) const
{
    bool found = false;
    const double value = lookup(clickerId, student_Score, &found);
    if (!found && notFound)
        *notFound = true;
    return value;
}

double clsSession::getParticipant_PerfPoints(const QString &clickerId) const
{
    return lookup(clickerId, student_PerfPoints, nullptr);
}

double clsSession::getParticipant_PartPoints(const QString &clickerId) const
{
    return lookup(clickerId, student_PartPoints, nullptr);
}

// An average of 6 out of 8 points possible gives 75. A zero or negative average gives 0, as does a
// session without points possible.
double clsSession::getSessionPercentage() const
{
    return sessionAverage > 0 && pointsPossible > 0 ? sessionAverage / pointsPossible * 100.0 : 0;
}

// pointsPossible includes participation, which is taken off again here: 12 possible with 2 for
// participation leave 10.
double clsSession::getPerformancePoints() const
{
    const double performance = pointsPossible - participationPoints;
    return performanceCap > 0 ? std::min(performanceCap, performance) : performance;
}

// Fills twelve places in a fixed order that must be the same in both branches, with empty texts
// where there is nothing to give. The result is true for an unknown question too, which is then
// described by default values and has no correct answers.
bool clsSession::getAllParamsPerQ(int idx, QStringList &params, QStringList &correct) const
{
    params.clear();
    correct.clear();
    const auto found = questionTable.constFind(idx);
    if (found == questionTable.cend()) {
        params << QStringLiteral("N") << QString() << QString() << QString() << QString() << QString()
               << QString() << QString() << QStringLiteral("N") << QStringLiteral("N") << QStringLiteral("MC")
               << QString();
        return true;
    }
    const QHash<QString, QStringList> &entry = found.value();
    const auto first = [&entry](const QString &key) { return entry.value(key).value(0); };
    params << first(question_isSelfPaced) << first(question_CorrectAnswerPoints) << QString()
           << first(question_Name) << QString() << first(question_StopTime) << first(question_StartTime)
           << first(question_SigDigits) << first(question_isAnonymous) << first(question_isDeleted)
           << first(question_Type) << QString();
    for (const QString &answer : first(question_CorrectAnswer).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (!answer.trimmed().isEmpty())
            correct << answer;
    }
    return true;
}

// An unknown question gives an empty text here and so counts as not deleted.
bool clsSession::isQuestionDeleted(int idx) const
{
    return questionTable.value(idx).value(question_isDeleted).value(0) == ClsXml::qBoolFlagConstant;
}

// Returns the path built while scoring, without checking that the file exists. It is empty for an
// unknown question or one whose number text is not plain digits.
QString clsSession::getChartImage(int idx) const
{
    return questionTable.value(idx).value(question_chartImage).value(0);
}

QString clsSession::getDesktopImage(int idx) const
{
    return questionTable.value(idx).value(question_desktopImage).value(0);
}

QString clsSession::voteLabel_MC(const QString &value)
{
    static const QStringList labels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("?")};
    // A letter is returned just as it was given, so "a" stays lower case and blanks are kept.
    // Callers compare through answersMatch() or trim it themselves.
    if (labels.contains(value.trimmed().toUpper()))
        return value;
    const int code = value.toInt();
    // Codes count up from A: 49 gives "A" and 51 gives "C". Anything else ends in an empty text,
    // which callers treat as no label.
    if (code >= 49 && code <= 53)
        return QString(QChar('A' + (code - 49)));
    return QString();
}

// Turns the texts of responseTable back into numbers. The map is sorted by response text, so the
// order by votes is handed out separately; new entries are appended to whatever the order list
// already holds.
QMap<QString, QMap<QString, double>> clsSession::getResponses(int idx, QList<QString> *order) const
{
    QMap<QString, QMap<QString, double>> responses;
    const auto found = responseTable.constFind(idx);
    if (found == responseTable.cend())
        return responses;
    QList<QPair<double, QString>> byCount;
    for (auto it = found.value().cbegin(); it != found.value().cend(); ++it) {
        QMap<QString, double> figures;
        figures.insert(responses_Percentage, SessionRecord::number(it.value().value(responses_Percentage)));
        figures.insert(responses_VoteCount, SessionRecord::number(it.value().value(responses_VoteCount)));
        figures.insert(responses_Points, SessionRecord::number(it.value().value(responses_Points)));
        responses.insert(it.key(), figures);
        byCount.append(qMakePair(figures.value(responses_VoteCount), it.key()));
    }
    if (order) {
        // Highest count first, equal counts by text: A with 3, B with 5 and C with 3 give B, A, C.
        // The second test makes the result independent of the hash's order.
        std::sort(byCount.begin(), byCount.end(), [](const QPair<double, QString> &a, const QPair<double, QString> &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (const auto &entry : byCount)
            order->append(entry.second);
    }
    return responses;
}

// Keeps the record's order and lists responses with equal text separately, where getResponses()
// has one entry per text. Choice questions give an empty list.
QVector<clsSession::ResponseEntry> clsSession::responseEntries(int idx) const
{
    QVector<ResponseEntry> entries;
    const SessionRecord::Question *found = question(idx);
    if (!found || !found->isTextQuestion())
        return entries;
    for (const SessionRecord::Response &response : found->responses)
        entries.append({response.key, response.text,
                        SessionRecord::number(field(response.value, ClsXml::responseTag_CountIndex))});
    return entries;
}

// The position in the record's list leads to the matching entry of m_scored. An unknown question
// gives 0 and clears found, just as an unknown answer does.
double clsSession::pointsOfAnswer(int idx, const QString &answer, bool *found) const
{
    for (int q = 0; q < m_record.questions.size(); ++q) {
        if (m_record.questions.at(q).idx != idx)
            continue;
        return m_scored.at(q).pointsOfAnswer(answer, found);
    }
    if (found)
        *found = false;
    return 0;
}

// With 1 point for any answer and 2 for the correct one, a wrong answer is worth 1 and a correct
// one 3. Without a recorded "anypt" it returns false and leaves the outputs untouched.
bool clsSession::answerWorths(int idx, double *correct, double *wrong) const
{
    const SessionRecord::Question *found = question(idx);
    if (!found || !found->hasAnyPoints)
        return false;
    // As the edit writes them: two decimals.
    const auto written = [](double value) { return QLocale::c().toString(value, 'f', 2).toDouble(); };
    const double any = SessionRecord::number(found->anyPoints);
    *wrong = written(any);
    *correct = written(SessionRecord::number(found->correctPoints) + any);
    return true;
}

// -1 stands for an unknown question, no vote or a last vote without an answer. Since points may be
// negative, answeredQuestion() is the method that tells whether an answer exists. With reload set,
// the file is read and everything is scored again first.
double clsSession::getParticipant_ScoreForSingleQuestion(unsigned int idx, const QString &clickerId, bool reload)
{
    if (reload)
        processScoringInfo();
    for (int q = 0; q < m_record.questions.size(); ++q) {
        if (m_record.questions.at(q).idx != int(idx))
            continue;
        const Scored &scored = m_scored.at(q);
        const int row = rowOf(SessionRecord::remoteKey(clickerId));
        const int vote = row < 0 ? -1 : scored.lastVoteOf(row);
        return vote < 0 || !isAnswer(scored.votePoints.at(vote)) ? -1 : scored.votePoints.at(vote);
    }
    return -1;
}

// An answer worth 0, or one given in a deleted question, still counts as answered; only the last
// vote is looked at.
bool clsSession::answeredQuestion(int idx, const QString &clickerId) const
{
    for (int q = 0; q < m_record.questions.size(); ++q) {
        if (m_record.questions.at(q).idx != idx)
            continue;
        const Scored &scored = m_scored.at(q);
        const int row = rowOf(SessionRecord::remoteKey(clickerId));
        const int vote = row < 0 ? -1 : scored.lastVoteOf(row);
        return vote >= 0 && isAnswer(scored.votePoints.at(vote));
    }
    return false;
}

// Votes are inserted in record order, so a remote's later vote replaces its earlier one and the
// last vote remains, as in the scoring.
QHash<QString, QString> clsSession::getVotingDetailsForQuestion(int idx) const
{
    QHash<QString, QString> answers;
    for (int q = 0; q < m_record.questions.size(); ++q) {
        if (m_record.questions.at(q).idx != idx)
            continue;
        for (const SessionRecord::Vote &vote : m_record.questions.at(q).votes)
            answers.insert(m_record.text(vote.key), m_record.text(vote.answer));
        break;
    }
    return answers;
}

// Each remote that voted has an entry. A vote without an answer shows 0 here, whereas
// getParticipant_ScoreForSingleQuestion() returns -1 for it.
QHash<QString, double> clsSession::getScoringDetailsForQuestion(int idx) const
{
    QHash<QString, double> points;
    for (int q = 0; q < m_record.questions.size(); ++q) {
        if (m_record.questions.at(q).idx != idx)
            continue;
        const Scored &scored = m_scored.at(q);
        for (const QPair<int, int> &last : scored.lastVoteOfRow) {
            const double earned = scored.votePoints.at(last.second);
            points.insert(m_rowKeys.at(last.first), isAnswer(earned) ? earned : 0);
        }
        break;
    }
    return points;
}

bool clsSession::getIsCorrectResponse(int idx, const QString &response) const
{
    const SessionRecord::Question *found = question(idx);
    return found && isCorrect(response, found->correct, !found->isTextQuestion());
}

// Goes through all votes, including those in deleted questions, without an answer or replaced by a
// later vote. It can therefore hold loans that loanMap lacks.
QHash<QString, QString> clsSession::getAllLoans() const
{
    QHash<QString, QString> loans;
    for (const SessionRecord::Question &question : m_record.questions) {
        for (const SessionRecord::Vote &vote : question.votes) {
            if (vote.loanedTo != SessionRecord::kNoText)
                loans.insert(m_record.text(vote.key), m_record.text(vote.loanedTo));
        }
    }
    return loans;
}

// Also false for a remote without a counted answer, so false alone does not mean that it was lent.
bool clsSession::isClickerNotLoaned(const QString &clickerId) const
{
    const QString key = SessionRecord::remoteKey(clickerId);
    return clickerScores.contains(key) && !loanMap.contains(key);
}

// Turns loanMap round: #12 and #34 both lent to S1 give S1 the list "12", "34". The reference is
// to a member that is rebuilt on each call and emptied by score(), so a caller that needs the
// result longer should copy it.
QMap<QString, QStringList> &clsSession::getStudentIDToLoanClickerIDListMap()
{
    studentLoanMap.clear();
    for (auto it = loanMap.cbegin(); it != loanMap.cend(); ++it)
        studentLoanMap[it.value()].append(QString(it.key()).remove(QLatin1Char('#')));
    return studentLoanMap;
}

// The position of each text in the list is its only label, so the order below must not change
// without the callers. A remote's later vote replaces its earlier one.
QMap<QString, QStringList> clsSession::votersOfQuestion(int idx) const
{
    QMap<QString, QStringList> voters;
    const SessionRecord::Question *found = question(idx);
    if (!found)
        return voters;
    const auto text = [this](SessionRecord::Text text) { return m_record.text(text); };
    for (const SessionRecord::Vote &vote : found->votes) {
        voters.insert(text(vote.key), {text(vote.answer), text(vote.firstResponse), text(vote.id), text(vote.score),
                                       text(vote.answerTime), text(vote.attempts), text(vote.time),
                                       text(vote.loanedTo), text(vote.totalScore)});
    }
    return voters;
}

bool clsSession::answersMatch(const QString &a, const QString &b)
{
    return SessionRecord::answerKey(a) == SessionRecord::answerKey(b);
}

// Shared by the scoring, the question figures and getIsCorrectResponse(), so that they agree on
// what is right. For a choice question the correct text "49|51" accepts the answers A and C; a
// blank answer is not correct.
bool clsSession::isCorrect(const QString &answer, const QString &correctText, bool choice)
{
    if (answer.trimmed().isEmpty())
        return false;
    for (const QString &part : correctText.split(QLatin1Char('|'))) {
        const QString correct = choice ? voteLabel_MC(part.trimmed()) : part;
        // Empty parts are passed over, so a stray separator as in "A|" adds no correct answer.
        if (!correct.trimmed().isEmpty() && answersMatch(answer, correct))
            return true;
    }
    return false;
}

// Pads to eight characters after the mark: "1A2B" becomes "#00001A2B". A longer number is kept
// whole, and the case of its letters does not change.
QString clsSession::normalizeClicker(QString clickerId)
{
    clickerId.remove(QLatin1Char('#'));
    while (clickerId.size() < 8)
        clickerId.prepend(QLatin1Char('0'));
    return QLatin1Char('#') + clickerId;
}

// Takes off the leading zeros that normalizeClicker() adds: "#00001A2B" becomes "#1A2B". Zeros
// further in stay, and a number of zeros alone leaves just "#".
QString clsSession::deNormalizeClickerID(QString clickerId)
{
    clickerId.remove(QLatin1Char('#'));
    int zeros = 0;
    while (zeros < clickerId.size() && clickerId.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return QLatin1Char('#') + clickerId.mid(zeros);
}
