/*
 * Steps through one recorded session question by question, builds the response rows to display and
 * writes edits back to the record. open() takes the session and reloadQuestions() fills the sorted
 * question numbers; m_current is a position in that list, and number() turns it into the key that
 * calls on the session need. question() is computed afresh on each call, so the edits can use it
 * to see what a write really did. An edit clears m_refusal and writes through the session; edits
 * other than the deleted flag then compare the scores with what was asked. outcome() classifies a
 * failed write, refuse() records a reason.
 */
#include "gradebook/sessionreviewmodel.h"

#include "records/clslectures.h"
#include "records/clssession.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// Compared with the record's own correct answers, so it must stay the same in every interface
// language.
const QString SessionReviewModel::otherResponseKey = QStringLiteral("[ Other Response ]");

namespace {

// An answer in the capitals that name it, without the blanks around it;
// from the answer as written, not its key ("straße" shows "STRAßE").
QString shownForm(const QString &answer)
{
    // Composing comes first: an "e" followed by a combining accent becomes the single character
    // "é", so both spellings reach answerShown() as the same text.
    return SessionRecord::answerShown(answer.normalized(QString::NormalizationForm_C).trimmed());
}

bool containsAnswer(const QStringList &list, const QString &text)
{
    return SessionReviewModel::namesRow(list, text);
}

// Points as the record keeps them: two decimals.
bool samePoints(double a, double b)
{
    // Half of the last kept digit: 1.00 and 1.004 are the same points, 1.00 and 1.01 are not.
    return std::abs(a - b) < 0.005;
}

} // namespace

QString SessionReviewModel::Thumbnail::text() const
{
    // The program names a question "Question <n>" itself: such a name is
    // shown in the interface language, a name of the teacher's as written.
    static const QRegularExpression own(QStringLiteral("^Question (\\d+)$"));
    // The whole trimmed name has to match: " Question 12 " is translated with 12, while "Question
    // 12b" is shown as it stands.
    const QRegularExpressionMatch match = own.match(name.trimmed());
    const QString shown = match.hasMatch()
                              ? QCoreApplication::translate("SessionReviewModel", "Question %1").arg(match.captured(1))
                              : name;
    if (deleted)
        return QCoreApplication::translate("SessionReviewModel", "%1 (Deleted)").arg(shown) + QStringLiteral(" \n");
    return shown + QLatin1Char('\n');
}

void SessionReviewModel::open(clsLectures *lectures, int index, const QString &coursePath)
{
    // Closing first means that a refused index leaves the model empty, not still on the session
    // opened before.
    close();
    if (!lectures || index < 0 || index >= lectures->sessionList.size())
        return;
    m_lectures = lectures;
    m_index = index;
    m_session = lectures->sessionList.at(index);
    // Done before reloadQuestions(), so that the questions are processed with the new folder
    // already set. An empty coursePath leaves the list rooted where it is.
    if (!coursePath.isEmpty() && lectures->classFolderPath != coursePath) {
        lectures->setClassFolderPath(coursePath);
        m_session->setSessionFileName(coursePath);
    }
    reloadQuestions();
}

void SessionReviewModel::close()
{
    // The pointers are dropped, not deleted, because the gradebook owns the list. m_current has to
    // return to 0 here: reloadQuestions() keeps any position still in range, so the next session
    // would otherwise open on the old row.
    m_lectures = nullptr;
    m_session = nullptr;
    m_index = -1;
    m_current = 0;
    m_numbers.clear();
}

QString SessionReviewModel::unreadableMessage() const
{
    // Also empty when no session is open, so an empty text alone does not mean that a record was
    // read.
    if (!m_session || m_session->isLoaded())
        return QString();
    return QCoreApplication::translate("SessionReviewModel", "The record of this session is damaged and cannot be read (%1): %2")
        .arg(m_session->fileName, m_session->loadError());
}

QString SessionReviewModel::title() const
{
    if (!m_session)
        return QString();
    return m_session->getSessionDisplayName() + QStringLiteral(" - ") + m_session->getSessionDate() + QStringLiteral(", ")
           + m_session->getSessionTime();
}

void SessionReviewModel::reloadQuestions()
{
    m_numbers.clear();
    if (!m_session)
        return;
    m_session->processQuestionInfo();
    m_numbers = m_session->questionTable.keys().toVector();
    std::sort(m_numbers.begin(), m_numbers.end());
    // m_current is a position, not a question number. If it is 4 and only three questions remain,
    // it moves to 2, the last one; with no questions it becomes 0.
    if (m_current >= m_numbers.size())
        m_current = std::max(0, int(m_numbers.size()) - 1);
}

QVector<SessionReviewModel::Thumbnail> SessionReviewModel::thumbnails() const
{
    QVector<Thumbnail> list;
    // One thumbnail for each number in the same order, so a row of this list can be passed to
    // setCurrent() unchanged. A missing field reads as an empty string through value(0) and does
    // not drop the row.
    for (int number : m_numbers) {
        const QHash<QString, QStringList> entry = m_session->questionTable.value(number);
        Thumbnail thumbnail;
        thumbnail.number = number;
        thumbnail.name = entry.value(clsSession::question_Name).value(0);
        thumbnail.imagePath = entry.value(clsSession::question_desktopImage).value(0);
        thumbnail.deleted =
            entry.value(clsSession::question_isDeleted).value(0).trimmed().toUpper() == QLatin1String("Y");
        list.append(thumbnail);
    }
    return list;
}

bool SessionReviewModel::setCurrent(int row)
{
    if (row < 0 || row >= questionCount())
        return false;
    m_current = row;
    return true;
}

void SessionReviewModel::back()
{
    if (m_current > 0)
        --m_current;
}

void SessionReviewModel::forward()
{
    // With no questions the limit is -1, so m_current stays at 0.
    if (m_current < questionCount() - 1)
        ++m_current;
}

int SessionReviewModel::number() const
{
    // The bound matters even at position 0, which m_current also holds when the list is empty. The
    // 0 returned then stands for no question.
    return m_current < m_numbers.size() ? m_numbers.at(m_current) : 0;
}

QString SessionReviewModel::type() const
{
    // Trimmed and in capitals, so that the comparisons with "MC", "NU", "AN" and "LA" in this
    // class can be exact.
    return m_session ? m_session->getTypeOfQuestion(number()).trimmed().toUpper() : QString();
}

QString SessionReviewModel::typeDisplay(const QString &type)
{
    if (type == QLatin1String("MC"))
        return QCoreApplication::translate("SessionReviewModel", "Multiple Choice");
    if (type == QLatin1String("NU"))
        return QCoreApplication::translate("SessionReviewModel", "Numeric");
    if (type == QLatin1String("AN"))
        return QCoreApplication::translate("SessionReviewModel", "Short Answer");
    if (type == QLatin1String("LA"))
        return QCoreApplication::translate("SessionReviewModel", "Long Answer");
    return QString();
}

bool SessionReviewModel::isDeleted() const
{
    return m_session && m_session->isQuestionDeleted(number());
}

int SessionReviewModel::significant() const
{
    return m_session ? m_session->getSigCharacters(number()) : 0;
}

int SessionReviewModel::significantMaximum() const
{
    const QString t = type();
    return t == QLatin1String("NU") ? 8 : t == QLatin1String("AN") ? 16 : 0;
}

QString SessionReviewModel::pointsText(double points)
{
    // Uses the default locale, as storePoints() does when reading, so "1,50" shown in a German
    // locale is read back as 1.5.
    return QLocale().toString(points, 'f', 2);
}

SessionReviewModel::Question SessionReviewModel::question() const
{
    Question q;
    if (!m_session || m_numbers.isEmpty())
        return q;
    q.number = number();
    q.type = type();
    q.deleted = isDeleted();
    q.answers = m_session->getCorrectAnswer(q.number);
    q.answerText = typedText(q.answers);
    q.otherCorrect = containsAnswer(q.answers, otherResponseKey);

    const bool choice = q.type == QLatin1String("MC");
    const bool longAnswer = q.type == QLatin1String("LA");

    // Rows in build order; responses giving the same answer key are added
    // into the first row of that key, whose stored key names the row.
    QVector<ResponseRow> rows;
    // Holds positions rather than references, because rows may move in memory as it grows. The
    // sorts below make these positions stale, so the map must not be used after them.
    QMap<QString, int> rowOfKey;
    const QLocale locale;
    if (choice) {
        const QMap<QString, QMap<QString, double>> responses = m_session->getResponses(q.number);
        // Rows are made by count, not by the keys found: three responses give A, B and C, each
        // read under its small letter and named by the capital. From the sixth on the key is
        // empty, so seven responses give A to E and a single blank row, the seventh being skipped
        // as already known.
        for (int r = 0; r < responses.size(); ++r) {
            QString key;
            QString read;
            if (r < 5) {
                read = QString(QLatin1Char(char('a' + r)));
                key = read.toUpper();
            }
            const QMap<QString, double> figures = responses.value(read);
            const bool listed = r < 5;
            const auto known = rowOfKey.constFind(key);
            if (known != rowOfKey.cend())
                continue; // the blank rows past E
            ResponseRow row;
            row.key = key;
            row.text = key;
            row.percentage = listed ? figures.value(clsSession::responses_Percentage) : 0;
            row.votes = listed ? figures.value(clsSession::responses_VoteCount) : 0;
            row.points = listed ? figures.value(clsSession::responses_Points) : 0;
            rowOfKey.insert(key, rows.size());
            rows.append(row);
        }
    } else {
        const QVector<clsSession::ResponseEntry> entries = m_session->responseEntries(q.number);
        // Negative votes count as zero here. The sum also includes entries skipped below for
        // having no answer key, so the percentages of the rows can add up to less than 100. When
        // nobody voted the total is 0 and the division is avoided.
        double total = 0;
        for (const clsSession::ResponseEntry &entry : entries)
            total += std::max(0.0, entry.votes);
        for (const clsSession::ResponseEntry &entry : entries) {
            const QString answer = SessionRecord::answerKey(entry.key);
            if (answer.isEmpty())
                continue; // no answer can reach it
            const double votes = entry.votes;
            const double percentage = total > 0 && votes > 0 ? votes / total * 100.0 : 0;
            const auto known = rowOfKey.constFind(answer);
            // A later spelling of the same answer adds only its votes and its share: entries with
            // 3 and 1 votes out of 4 become one row with 4 votes and 100 percent. Points are not
            // added, since they are what the answer earns and not a sum over its entries.
            if (known != rowOfKey.cend()) {
                ResponseRow &row = rows[known.value()];
                row.percentage += percentage;
                row.votes += votes;
                continue;
            }
            ResponseRow row;
            row.key = entry.key;
            // A long answer as written; others in capitals that name the
            // same answer, without the blanks around it.
            row.text = longAnswer ? entry.text : shownForm(entry.key);
            row.percentage = percentage;
            row.votes = votes;
            row.points = m_session->pointsOfAnswer(q.number, entry.key);
            rowOfKey.insert(answer, rows.size());
            rows.append(row);
        }
        if (!longAnswer) {
            // Ordered as text, so "10" comes before "9".
            std::stable_sort(rows.begin(), rows.end(),
                             [](const ResponseRow &a, const ResponseRow &b) { return a.text < b.text; });
        }
    }
    for (ResponseRow &row : rows) {
        const bool blank = choice && row.key.isEmpty();
        // The fraction is cut off: 50 percent gives 157.5 and so a bar of 157 pixels.
        row.barWidth = int(row.percentage * barPixelsPerPercent);
        row.percentText = blank ? QStringLiteral("%") : locale.toString(row.percentage, 'f', 0) + QLatin1Char('%');
        row.votesText = blank ? QString() : locale.toString(qint64(row.votes));
        row.pointsText = blank ? QString() : pointsText(row.points);
        row.correct = containsAnswer(q.answers, row.key);
    }
    if (longAnswer) {
        // The sort is stable, so responses with equal votes keep their build order. The extra row
        // is appended only afterwards, which keeps it last whatever the votes are.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ResponseRow &a, const ResponseRow &b) { return a.votes > b.votes; });
        ResponseRow other;
        other.key = otherResponseKey;
        other.text = otherResponseKey;
        other.other = true;
        other.percentText = QStringLiteral("0%");
        other.votesText = QStringLiteral("0");
        other.points = otherRowPoints(q.otherCorrect);
        other.pointsText = pointsText(other.points);
        other.correct = q.otherCorrect;
        rows.append(other);
    }
    q.rows = rows;
    return q;
}

SessionReviewModel::EditResult SessionReviewModel::setDeleted(bool deleted)
{
    m_refusal.clear();
    if (!m_session || m_numbers.isEmpty())
        return EditResult::Invalid;
    const bool done = deleted ? m_session->deleteQuestion(number()) : m_session->undeleteQuestion(number());
    // Reloaded whether or not the edit succeeded, so the list follows what the session now holds.
    // The position is kept as long as it is still in range.
    reloadQuestions();
    return outcome(done);
}

QString SessionReviewModel::normalizeTyped(const QString &text) const
{
    const QString t = type();
    if (t == QLatin1String("MC"))
        return text.toUpper();
    return t == QLatin1String("AN") ? SessionRecord::answerShown(text) : text;
}

bool SessionReviewModel::namesRow(const QStringList &answers, const QString &rowKey)
{
    for (const QString &answer : answers) {
        // Blank answers are passed over before the comparison, so they can never name a row, not
        // even one with an empty key.
        if (!answer.trimmed().isEmpty() && clsSession::answersMatch(answer, rowKey))
            return true;
    }
    return false;
}

QStringList SessionReviewModel::typedAnswers(const QString &text)
{
    QStringList answers;
    const int size = text.size();
    // Each pass reads one part and leaves i on the comma that ends it, or at size; the loop's own
    // step then moves past it. For PARIS,"X,Y" the first pass stops at 5 and the second starts at
    // 6, reads X,Y up to the closing quote at 10 and ends at 11, the size. A trailing comma causes
    // one more pass with an empty part, which is dropped.
    for (int i = 0; i <= size; ++i) {
        int j = i;
        while (j < size && text.at(j).isSpace())
            ++j;
        QString part;
        if (j < size && text.at(j) == QLatin1Char('"')) {
            // Quoted; one still open runs to the end, as while it is typed.
            for (++j; j < size; ++j) {
                if (text.at(j) == QLatin1Char('"')) {
                    // A doubled quote adds one quote: this step moves onto the second and the
                    // loop's step moves past it. Without the skip, the second would be taken for
                    // the closing quote.
                    if (j + 1 < size && text.at(j + 1) == QLatin1Char('"')) {
                        part += QLatin1Char('"');
                        ++j;
                        continue;
                    }
                    ++j;
                    break;
                }
                part += text.at(j);
            }
        } else {
            // Back to the start of the part, so an unquoted answer keeps its leading blanks;
            // before a quoted one they are lost.
            j = i;
        }
        // Runs for quoted parts too: whatever stands between the closing quote and the next comma
        // is joined on, so "a"b gives ab.
        while (j < size && text.at(j) != QLatin1Char(','))
            part += text.at(j++);
        // Duplicates are dropped by exact comparison only, so "paris" and "PARIS" both stay here.
        if (!part.isEmpty() && !answers.contains(part))
            answers << part;
        i = j;
    }
    return answers;
}

QString SessionReviewModel::typedText(const QStringList &answers)
{
    QStringList parts;
    for (const QString &answer : answers) {
        // Trimmed for the test because typedAnswers() skips blanks before a quote and would take
        // such an answer for a quoted one. A quote further inside, as in say "hi", needs no
        // quoting: it is read there like any other character.
        if (answer.contains(QLatin1Char(',')) || answer.trimmed().startsWith(QLatin1Char('"')))
            parts << QLatin1Char('"') + QString(answer).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        else
            parts << answer;
    }
    return parts.join(QLatin1Char(','));
}

QStringList SessionReviewModel::answersFromTicks(const QStringList &ticked, const QStringList &rowKeys) const
{
    // Rows are ticked by the answer rule, so a stored "Paris" is the paris
    // row's answer: leaving it in would undo the untick.
    QStringList rest = m_session ? m_session->getCorrectAnswer(number()) : QStringList();
    // What remains are the answers that no row shows. With Paris and Rome stored and only a paris
    // row, unticking that row leaves Rome alone.
    rest.erase(std::remove_if(rest.begin(), rest.end(),
                              [&rowKeys](const QString &entry) { return containsAnswer(rowKeys, entry); }),
               rest.end());
    QStringList answers;
    for (const QString &key : ticked)
        answers << storedForm(key);
    for (const QString &entry : qAsConst(rest)) {
        if (!entry.isEmpty() && !containsAnswer(answers, entry))
            answers << entry;
    }
    return answers;
}

SessionReviewModel::EditResult SessionReviewModel::storeCorrectAnswers(const QStringList &answers)
{
    m_refusal.clear();
    if (!m_session || m_numbers.isEmpty())
        return EditResult::Invalid;
    // The record takes the keys; the values are not used. Answers other than
    // long ones are kept in capitals, as typed ones are, but only capitals
    // that name the same answer: a row's key "straße" is stored "STRAßE".
    QMap<QString, double> map;
    for (const QString &answer : answers) {
        // Refused before anything is written: the record cannot hold it.
        const QString refusal = clsSession::correctAnswerRefusal(answer);
        if (!refusal.isEmpty())
            return refuse(refusal, EditResult::Refused);
        // Answers with the same stored form fall together into one entry: for a short answer
        // "paris" and "PARIS" are stored once.
        if (!answer.isEmpty())
            map.insert(storedForm(answer), -1);
    }
    // Must be taken before the write, because question() reads the session as it is at that moment
    // and the old side of each row could not be found afterwards.
    const Question before = question();
    if (!m_session->setCorrectAnswer(number(), map, false))
        return outcome(false);
    // Read back: every row the answers name scores as correct, every other
    // one as wrong, and a response with votes that changed sides earns what
    // the edit gives it.
    double worthCorrect = 0;
    double worthWrong = 0;
    const bool worths = m_session->answerWorths(number(), &worthCorrect, &worthWrong);
    // Built anew after the write, so these rows already show the new answers. The extra row and
    // the blank one are left out, as neither is the answer of a particular voter.
    for (const ResponseRow &row : question().rows) {
        if (row.other || row.key.isEmpty())
            continue;
        const bool wanted = namesRow(answers, row.key);
        if (m_session->getIsCorrectResponse(number(), row.key) != wanted) {
            return refuse(wanted ? QCoreApplication::translate("SessionReviewModel",
                                                               "The scores do not count \"%1\" as correct.")
                                         .arg(row.text)
                                 : QCoreApplication::translate("SessionReviewModel",
                                                               "The scores still count \"%1\" as correct.")
                                       .arg(row.text));
        }
        // Looked up by the answer rule and not by position, so it does not depend on the rows
        // keeping their order. A row without a match in the old list counts as wrong before.
        bool wasCorrect = false;
        for (const ResponseRow &old : before.rows)
            wasCorrect = wasCorrect || (!old.other && old.correct && clsSession::answersMatch(old.key, row.key));
        // Points are checked only where the answer changed sides. A row that stayed correct may
        // have been given its own points through storePoints(), say 0.5 where a correct answer is
        // worth 1, and that is no error. Without votes there is no score to compare, and without
        // known worths nothing to expect.
        if (worths && row.votes > 0 && wasCorrect != wanted) {
            const double expected = wanted ? worthCorrect : worthWrong;
            if (!samePoints(m_session->pointsOfAnswer(number(), row.key), expected))
                return refuse(QCoreApplication::translate("SessionReviewModel",
                                                          "The scores do not give \"%1\" %2 points.")
                                  .arg(row.text, pointsText(expected)));
        }
    }
    return EditResult::Stored;
}

SessionReviewModel::EditResult SessionReviewModel::storePoints(const QString &rowKey, const QString &text)
{
    m_refusal.clear();
    if (!m_session || m_numbers.isEmpty() || rowKey.isEmpty())
        return EditResult::Invalid;
    bool ok = false;
    const double points = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        return EditResult::Invalid;
    // The row's own key, as the record names it.
    if (!m_session->setResponsePoints(number(), rowKey, points, false))
        return outcome(false);
    // Read back: a voter who gave the answer now earns the points, as the
    // record keeps them (two decimals).
    bool found = false;
    const double now = m_session->pointsOfAnswer(number(), rowKey, &found);
    const double expected = QLocale::c().toString(points, 'f', 2).toDouble();
    if (!found || !samePoints(now, expected)) {
        return refuse(QCoreApplication::translate("SessionReviewModel",
                                                  "The scores do not give \"%1\" %2 points.")
                          .arg(shownForm(rowKey), pointsText(expected)));
    }
    return EditResult::Stored;
}

SessionReviewModel::EditResult SessionReviewModel::storeSignificant(int n)
{
    m_refusal.clear();
    if (!m_session || m_numbers.isEmpty())
        return EditResult::Invalid;
    const QString t = type();
    bool done = true;
    if (t == QLatin1String("NU"))
        done = m_session->setSigCharacters(unsigned(number()), unsigned(n));
    else if (t == QLatin1String("AN"))
        done = m_session->setSigCharactersForAN(QString(), unsigned(number()), unsigned(n));
    else
        return EditResult::Invalid;
    if (!done)
        return outcome(false);
    // A different cut can change which answers count as the same, so every vote is checked, not
    // just one row.
    return checkVotesInRows();
}

SessionReviewModel::EditResult SessionReviewModel::checkVotesInRows()
{
    const Question now = question();
    // Both tables use the same voter keys, so it.key() leads from an answer to the points it
    // earned. A voter missing from the scores reads as 0.
    const QHash<QString, QString> answers = m_session->getVotingDetailsForQuestion(now.number);
    const QHash<QString, double> scores = m_session->getScoringDetailsForQuestion(now.number);
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const QString key = SessionRecord::answerKey(it.value());
        if (key.isEmpty() || it.value().compare(QStringLiteral("%ap%"), Qt::CaseInsensitive) == 0)
            continue; // no answer, or an anonymous one
        const ResponseRow *found = nullptr;
        for (const ResponseRow &row : now.rows) {
            // The same key by which question() merges responses, so two spellings of one answer
            // lead to the one row that holds both.
            if (!row.other && SessionRecord::answerKey(row.key) == key)
                found = &row;
        }
        if (!found)
            return refuse(QCoreApplication::translate("SessionReviewModel",
                                                      "The answer \"%1\" is in no response row.")
                              .arg(it.value().trimmed()));
        // In a deleted question the answer must still have its row, but its points are not
        // compared.
        if (!now.deleted && !samePoints(scores.value(it.key()), found->points))
            return refuse(QCoreApplication::translate("SessionReviewModel",
                                                      "The scores do not give \"%1\" %2 points.")
                              .arg(found->text, pointsText(found->points)));
    }
    return EditResult::Stored;
}

QString SessionReviewModel::storedForm(const QString &answer) const
{
    // The marker for other responses passes unchanged, since capitals could keep it from being
    // recognised later.
    if (type() == QLatin1String("LA") || answer == otherResponseKey)
        return answer;
    return shownForm(answer);
}

SessionReviewModel::EditResult SessionReviewModel::refuse(const QString &reason, EditResult result)
{
    // Nothing is rolled back here: with the default result the record has already been written and
    // keeps the edit.
    m_refusal = reason;
    return result;
}

SessionReviewModel::EditResult SessionReviewModel::outcome(bool stored) const
{
    if (stored)
        return EditResult::Stored;
    // The session's own error is asked first, and the file is tested for damage only when there is
    // none. Callers must have checked m_session, which is used here without a test.
    if (!m_session->editError().isEmpty())
        return EditResult::NotInRecord;
    return clsSession::isDamagedRecord(m_session->filePath) ? EditResult::Damaged : EditResult::WriteFailed;
}

double SessionReviewModel::otherRowPoints(bool correct) const
{
    if (!m_session)
        return 0;
    // A negative value for responding counts as 0. With 1 point for a correct answer and 0.5 for
    // responding, the row shows 1.5 when ticked and 0.5 when not.
    const double responding = std::max(0.0, m_session->getPointsForResponding());
    return correct ? m_session->getCorrectAnswerPoints() + responding : responding;
}
