#include "records/legacycsvrecord.h"

#include <utility>
#include <vector>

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

// How far a row has been read, so that a row that goes on in the next line
// is read on from where it stopped rather than from its start again.
struct CellScan {
    int at = 0;
    bool quoted = false;
    bool cellHasText = false; // anything but blanks read in this cell
    QString current;
};

// For each position, whether a quoted text that starts there finds its
// closing quote. Inside quotes the reading depends on nothing before them,
// so one pass from the end answers it for every opening quote at once.
std::vector<char> quotedTextCloses(const QString &line)
{
    const int size = line.size();
    std::vector<char> closes(size_t(size) + 2, 0);
    bool commaOrEndNext = true; // the next non-blank character is "," or none
    for (int s = size - 1; s >= 0; --s) {
        const QChar ch = line.at(s);
        if (ch != QLatin1Char('"'))
            closes[s] = closes[s + 1];
        else if (s + 1 < size && line.at(s + 1) == QLatin1Char('"'))
            closes[s] = closes[s + 2];
        else
            closes[s] = commaOrEndNext || closes[s + 1];
        if (!isBlank(ch))
            commaOrEndNext = ch == QLatin1Char(',');
    }
    return closes;
}

// Reads a row's cells. A double quote opens a quoted text only at the start
// of a cell or of a word in it (earlier versions wrote Response "yes, no");
// inside, a doubled quote is one literal quote and a quote before "," or the
// end (blanks aside) closes the quoting. Any other quote is a literal
// character (an inch mark, a name like O"Brien). With closes, a quote whose
// text would never close is literal too. Reads on from scan->at; returns
// whether the text ends inside a quoted cell. One pass: a long row of stray
// quotes once took a pass per quote.
bool scanCells(const QString &line, CellScan *scan, QStringList *cells, const std::vector<char> *closes)
{
    const int size = line.size();
    const auto closesHere = [&line, size](int i) {
        int j = i + 1;
        while (j < size && isBlank(line.at(j)))
            ++j;
        return j == size || line.at(j) == QLatin1Char(',');
    };
    bool quoted = scan->quoted;
    bool cellHasText = scan->cellHasText;
    QString &current = scan->current;
    int i = scan->at;
    for (; i < size; ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch != QLatin1Char('"')) {
                if (cells)
                    current.append(ch);
            } else if (i + 1 < size && line.at(i + 1) == QLatin1Char('"')) {
                if (cells)
                    current.append(ch);
                ++i;
            } else if (closesHere(i)) {
                quoted = false;
            } else if (cells) {
                current.append(ch);
            }
        } else if (ch == QLatin1Char(',')) {
            if (cells)
                cells->append(current);
            current.clear();
            cellHasText = false;
        } else if (ch == QLatin1Char('"') && (!cellHasText || isBlank(line.at(i - 1)))
                   && (!closes || (*closes)[i + 1])) {
            quoted = true;
            cellHasText = true;
        } else {
            if (cells)
                current.append(ch);
            if (!isBlank(ch))
                cellHasText = true;
        }
    }
    if (cells)
        cells->append(current);
    scan->at = i;
    scan->quoted = quoted;
    scan->cellHasText = cellHasText;
    return quoted;
}

} // namespace

bool LegacyCsvRecord::endsInsideQuotes(const QString &line)
{
    CellScan scan;
    return scanCells(line, &scan, nullptr, nullptr);
}

QStringList LegacyCsvRecord::splitCells(const QString &line)
{
    // A quote that never closes is read as a literal one, so the cells after
    // it keep their places.
    const std::vector<char> closes = quotedTextCloses(line);
    QStringList cells;
    CellScan scan;
    scanCells(line, &scan, &cells, &closes);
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
        // not swallow the rows after it). What is read stays read: only the
        // added line is scanned.
        CellScan scan;
        while (startsRow(line) && !line.startsWith(kScoring) && scanCells(line, &scan, nullptr, nullptr)
               && i + 1 < lines.size() && !startsRow(lines.at(i + 1).trimmed())) {
            QString next = lines.at(++i);
            if (next.endsWith(QLatin1Char('\r')))
                next.chop(1);
            line += QLatin1Char('\n') + next;
            // In place: a copy per added line would cost the row's length.
            line = std::move(line).trimmed();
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
