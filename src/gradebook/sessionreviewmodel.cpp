#include "gradebook/sessionreviewmodel.h"

#include "records/clslectures.h"
#include "records/clssession.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

const QString SessionReviewModel::otherResponseKey = QStringLiteral("[ Other Response ]");

namespace {

bool containsIgnoringCase(const QStringList &list, const QString &text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

} // namespace

QString SessionReviewModel::Thumbnail::text() const
{
    // The program names a question "Question <n>" itself: such a name is
    // shown in the interface language, a name of the teacher's as written.
    static const QRegularExpression own(QStringLiteral("^Question (\\d+)$"));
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
    close();
    if (!lectures || index < 0 || index >= lectures->sessionList.size())
        return;
    m_lectures = lectures;
    m_index = index;
    m_session = lectures->sessionList.at(index);
    if (!coursePath.isEmpty() && lectures->classFolderPath != coursePath) {
        lectures->setClassFolderPath(coursePath);
        m_session->setSessionFileName(coursePath);
    }
    reloadQuestions();
}

void SessionReviewModel::close()
{
    m_lectures = nullptr;
    m_session = nullptr;
    m_index = -1;
    m_current = 0;
    m_numbers.clear();
}

QString SessionReviewModel::unreadableMessage() const
{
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
    if (m_current >= m_numbers.size())
        m_current = std::max(0, int(m_numbers.size()) - 1);
}

QVector<SessionReviewModel::Thumbnail> SessionReviewModel::thumbnails() const
{
    QVector<Thumbnail> list;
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
    if (m_current < questionCount() - 1)
        ++m_current;
}

int SessionReviewModel::number() const
{
    return m_current < m_numbers.size() ? m_numbers.at(m_current) : 0;
}

QString SessionReviewModel::type() const
{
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
    q.answerText = q.answers.join(QLatin1Char(','));
    q.otherCorrect = containsIgnoringCase(q.answers, otherResponseKey);

    const bool choice = q.type == QLatin1String("MC");
    const bool longAnswer = q.type == QLatin1String("LA");
    QList<QString> order;
    const QMap<QString, QMap<QString, double>> responses =
        m_session->getResponses(q.number, longAnswer ? &order : nullptr);
    const QStringList texts = longAnswer ? QStringList(order) : responses.keys();

    // Rows in build order; responses giving the same key are added into the
    // first row of that key, since the key names the row everywhere.
    QVector<ResponseRow> rows;
    QMap<QString, int> rowOfKey;
    const QLocale locale;
    for (int r = 0; r < responses.size(); ++r) {
        QString key;
        QString read;
        if (choice) {
            if (r < 5) {
                read = QString(QLatin1Char(char('a' + r)));
                key = read.toUpper();
            }
        } else {
            read = texts.value(r);
            key = longAnswer ? read : read.toUpper();
        }
        const QMap<QString, double> figures = responses.value(read);
        const bool listed = !choice || r < 5;
        const double percentage = listed ? figures.value(clsSession::responses_Percentage) : 0;
        const double votes = listed ? figures.value(clsSession::responses_VoteCount) : 0;
        const double points = listed ? figures.value(clsSession::responses_Points) : 0;
        const auto known = rowOfKey.constFind(key);
        if (known != rowOfKey.cend()) {
            ResponseRow &row = rows[known.value()];
            row.percentage += percentage;
            row.votes += votes;
            row.points = std::max(row.points, points);
            continue;
        }
        ResponseRow row;
        row.key = key;
        row.percentage = percentage;
        row.votes = votes;
        row.points = points;
        rowOfKey.insert(key, rows.size());
        rows.append(row);
    }
    for (ResponseRow &row : rows) {
        const bool blank = choice && row.key.isEmpty();
        row.barWidth = int(row.percentage * barPixelsPerPercent);
        row.percentText = blank ? QStringLiteral("%") : locale.toString(row.percentage, 'f', 0) + QLatin1Char('%');
        row.votesText = blank ? QString() : locale.toString(qint64(row.votes));
        row.pointsText = blank ? QString() : pointsText(row.points);
        row.correct = containsIgnoringCase(q.answers, row.key);
    }
    if (longAnswer) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ResponseRow &a, const ResponseRow &b) { return a.votes > b.votes; });
        ResponseRow other;
        other.key = otherResponseKey;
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
    if (!m_session || m_numbers.isEmpty())
        return EditResult::Invalid;
    const bool done = deleted ? m_session->deleteQuestion(number()) : m_session->undeleteQuestion(number());
    reloadQuestions();
    return outcome(done);
}

QString SessionReviewModel::normalizeTyped(const QString &text) const
{
    const QString t = type();
    return t == QLatin1String("MC") || t == QLatin1String("AN") ? text.toUpper() : text;
}

QStringList SessionReviewModel::typedAnswers(const QString &text)
{
    QStringList answers;
    for (const QString &part : text.split(QLatin1Char(','))) {
        if (!part.isEmpty() && !answers.contains(part))
            answers << part;
    }
    return answers;
}

QStringList SessionReviewModel::answersFromTicks(const QStringList &ticked, const QStringList &rowKeys) const
{
    // Rows are ticked without regard to case, so a stored "Paris" is the
    // PARIS row's answer: leaving it in would undo the untick.
    QStringList rest = m_session ? m_session->getCorrectAnswer(number()) : QStringList();
    rest.erase(std::remove_if(rest.begin(), rest.end(),
                              [&rowKeys](const QString &entry) { return containsIgnoringCase(rowKeys, entry); }),
               rest.end());
    QStringList answers = ticked;
    for (const QString &entry : qAsConst(rest)) {
        if (!entry.isEmpty() && !answers.contains(entry, Qt::CaseInsensitive))
            answers << entry;
    }
    return answers;
}

SessionReviewModel::EditResult SessionReviewModel::storeCorrectAnswers(const QStringList &answers)
{
    if (!m_session || m_numbers.isEmpty())
        return EditResult::Invalid;
    // The record takes the keys; the values are not used.
    QMap<QString, double> map;
    for (const QString &answer : answers) {
        if (!answer.isEmpty())
            map.insert(answer, -1);
    }
    return outcome(m_session->setCorrectAnswer(number(), map, false));
}

SessionReviewModel::EditResult SessionReviewModel::storePoints(const QString &rowKey, const QString &text)
{
    if (!m_session || m_numbers.isEmpty() || rowKey.isEmpty())
        return EditResult::Invalid;
    bool ok = false;
    const double points = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        return EditResult::Invalid;
    return outcome(m_session->setResponsePoints(number(), rowKey.toLower(), points, false));
}

SessionReviewModel::EditResult SessionReviewModel::storeSignificant(int n)
{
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
    return outcome(done);
}

SessionReviewModel::EditResult SessionReviewModel::outcome(bool stored) const
{
    if (stored)
        return EditResult::Stored;
    if (!m_session->editError().isEmpty())
        return EditResult::NotInRecord;
    return clsSession::isDamagedRecord(m_session->filePath) ? EditResult::Damaged : EditResult::WriteFailed;
}

double SessionReviewModel::otherRowPoints(bool correct) const
{
    if (!m_session)
        return 0;
    const double responding = std::max(0.0, m_session->getPointsForResponding());
    return correct ? m_session->getCorrectAnswerPoints() + responding : responding;
}
