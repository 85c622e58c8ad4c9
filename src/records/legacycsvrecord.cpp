#include "records/legacycsvrecord.h"

#include <QSet>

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

namespace {

bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t');
}

// Reads a row's cells. A double quote opens a quoted text only at the start
// of a cell or of a word in it (earlier versions wrote Response "yes, no");
// inside, a doubled quote is one literal quote and a quote before "," or the
// end (blanks aside) closes the quoting. Any other quote is a literal
// character (an inch mark, a name like O"Brien).
// literal names opening quotes to read as literal ones. Returns whether
// the text ends inside a quoted cell, and where that cell's quote opened.
bool scanCells(const QString &line, const QSet<int> &literal, QStringList *cells, int *openedAt)
{
    QString current;
    bool quoted = false;
    bool cellHasText = false; // anything but blanks read in this cell
    int opened = -1;
    const int size = line.size();
    const auto closesHere = [&line, size](int i) {
        int j = i + 1;
        while (j < size && isBlank(line.at(j)))
            ++j;
        return j == size || line.at(j) == QLatin1Char(',');
    };
    for (int i = 0; i < size; ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch != QLatin1Char('"')) {
                current.append(ch);
            } else if (i + 1 < size && line.at(i + 1) == QLatin1Char('"')) {
                current.append(ch);
                ++i;
            } else if (closesHere(i)) {
                quoted = false;
            } else {
                current.append(ch);
            }
        } else if (ch == QLatin1Char(',')) {
            if (cells)
                cells->append(current);
            current.clear();
            cellHasText = false;
        } else if (ch == QLatin1Char('"') && (!cellHasText || isBlank(line.at(i - 1))) && !literal.contains(i)) {
            quoted = true;
            cellHasText = true;
            opened = i;
        } else {
            current.append(ch);
            if (!isBlank(ch))
                cellHasText = true;
        }
    }
    if (cells)
        cells->append(current);
    if (openedAt)
        *openedAt = quoted ? opened : -1;
    return quoted;
}

} // namespace

bool LegacyCsvRecord::endsInsideQuotes(const QString &line)
{
    return scanCells(line, {}, nullptr, nullptr);
}

QStringList LegacyCsvRecord::splitCells(const QString &line)
{
    QStringList cells;
    QSet<int> literal;
    int openedAt = -1;
    // A quote that never closes is read as a literal one, so the cells after
    // it keep their places.
    while (scanCells(line, literal, &cells, &openedAt)) {
        literal.insert(openedAt);
        cells.clear();
    }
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
