#include "records/legacycsvrecord.h"

namespace {

const QString kScoring = QStringLiteral("Scoring");
const QString kQuestion = QStringLiteral("Question");
const QString kStartTime = QStringLiteral("Start Time");
const QString kStopTime = QStringLiteral("Stop Time");
const QString kCorrectAnswer = QStringLiteral("Correct Answer");
const QString kResponse = QStringLiteral("Response");
const QString kRemote = QStringLiteral("#");

} // namespace

bool LegacyCsvRecord::startsRow(const QString &line)
{
    for (const QString *keyword : {&kScoring, &kQuestion, &kStartTime, &kStopTime, &kCorrectAnswer, &kResponse,
                                   &kRemote}) {
        if (line.startsWith(*keyword))
            return true;
    }
    return false;
}

bool LegacyCsvRecord::endsInsideQuotes(const QString &line)
{
    return line.count(QLatin1Char('"')) % 2 != 0;
}

QStringList LegacyCsvRecord::splitCells(const QString &line)
{
    QStringList cells;
    QString current;
    bool quoted = false;
    const int size = line.size();
    for (int i = 0; i < size; ++i) {
        const QChar ch = line.at(i);
        if (ch == QLatin1Char('"')) {
            if (quoted && i + 1 < size && line.at(i + 1) == QLatin1Char('"')) {
                current.append(ch);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (ch == QLatin1Char(',') && !quoted) {
            cells.append(current);
            current.clear();
        } else {
            current.append(ch);
        }
    }
    cells.append(current);
    return cells;
}

void LegacyCsvRecord::parse(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        // A quoted cell may hold a line break: the row goes on in the next
        // line, unless that line starts a row of its own (a stray quote must
        // not swallow the rows after it).
        while (startsRow(line) && !line.startsWith(kScoring) && endsInsideQuotes(line) && i + 1 < lines.size()
               && !startsRow(lines.at(i + 1).trimmed())) {
            QString next = lines.at(++i);
            if (next.endsWith(QLatin1Char('\r')))
                next.chop(1);
            line += QLatin1Char('\n') + next;
            line = line.trimmed();
        }

        if (line.startsWith(kScoring))
            scoringLines.append(line);
        else if (line.startsWith(kQuestion))
            questionRow = splitCells(line);
        else if (line.startsWith(kStartTime))
            startRow = splitCells(line);
        else if (line.startsWith(kStopTime))
            stopRow = splitCells(line);
        else if (line.startsWith(kCorrectAnswer))
            correctRow = splitCells(line);
        else if (line.startsWith(kResponse))
            responseRows.append(splitCells(line));
        else if (line.startsWith(kRemote))
            remoteRows.append(splitCells(line));
    }
}
