#pragma once

// What a course's outputs show for its one session: the gradebook, the
// score file, the LMS upload table and the session workbook, compared with
// the figures each remote should have.

#include "reports/dlexportdata.h"
#include "reports/exportcourse.h"
#include "reports/reportrun.h"
#include "reviewrecordfixture.h"
#include "support/openpyxlreader.h"

#include <QJsonArray>
#include <QLocale>

namespace reviewfixture {

// A figure as the gradebook shows it.
inline QString cell(double points)
{
    return QLocale().toString(points, 'f', 2);
}

using Table = QMap<QString, QStringList>; // remote -> the session's cells

// The session's figures per remote in the course's score table (the CSV
// file's) or in the table the LMS upload sends: performance and
// participation, in the C form those files hold.
inline Table scoreTable(const QString &coursePath, bool upload)
{
    DLExportData builder;
    builder.loadLectures(ExportCourse::load(coursePath, 1));
    const DLExportData::Table selection{{0, {QString()}}};
    DLExportData::Table rows;
    DLExportData::Table details;
    if (upload)
        builder.feedUploadScores(rows, details, selection, true, true, true, true, 0, 3);
    else
        builder.feedOutputData(rows, selection, true, true, true, true, 0, 3);
    Table table;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (it.key() > 0 && it.value().size() > 4)
            table.insert(it.value().at(3), it.value().mid(4));
    }
    return table;
}

// The session's workbook as openpyxl reads it: per remote its Total,
// Perform and Partic cells and its points in the first three questions. Empty (after a warning) when the workbook or
// its reader failed.
inline Table workbook(const QString &coursePath, const QString &destination)
{
    ReportRun::Request request;
    request.course = ExportCourse::load(coursePath, 1);
    request.courseName = QStringLiteral("Words");
    request.destination = destination;
    request.sessions = {0};
    request.studentLabels = ReportRun::studentLabels(true, true, true);
    request.sessionSummary = true;
    const ReportRun::Result result = ReportRun::run(request, {});
    if (!result.failures.isEmpty() || result.workbooks.size() != 1) {
        qWarning("no workbook: %s", qPrintable(result.failures.join(QLatin1Char('\n'))));
        return {};
    }
    bool read = false;
    const QJsonArray rows = OpenpyxlReader::firstSheet(result.workbooks.first(), &read);
    if (!read)
        return {};
    Table table;
    for (const QJsonValue &value : rows) {
        // Rows of remotes: a name, then the remote; their Total, Perform,
        // Partic and the first three questions' points.
        const QJsonArray row = value.toArray();
        if (!row.at(0).isString() || !row.at(3).isDouble())
            continue;
        QStringList cells;
        for (int c = 3; c < 9; ++c)
            cells << (row.at(c).isDouble() ? QString::number(row.at(c).toDouble(), 'f', 2) : QString());
        table.insert(QLatin1Char('#') + row.at(2).toString(), cells);
    }
    return table;
}

using Figures = QMap<QString, QPair<double, double>>; // remote -> performance, participation

inline QString described(const QMap<QString, QStringList> &table)
{
    QStringList lines;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        lines << it.key() + QLatin1Char(' ') + it.value().join(QLatin1Char('/'));
    return lines.join(QStringLiteral(", "));
}

// What the outputs show that differs from the expected figures: empty when
// the gradebook, the score file, the upload table and (given a folder) the
// session workbook all give every remote its figures.
inline QString figuresDiffer(const QString &coursePath, const Figures &expected, const QString &workbookFolder)
{
    const auto c = [](double points) { return QString::number(points, 'f', 2); };
    Scores scores;
    Table files;
    Table book;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const double performance = it.value().first;
        const double participation = it.value().second;
        scores.insert(it.key(), cell(performance + participation));
        files.insert(it.key(), {c(performance), c(participation)});
        book.insert(it.key(), {c(performance + participation), c(performance), c(participation)});
    }
    QStringList differences;
    const Scores shown = gradebook(coursePath);
    if (shown != scores)
        differences << QStringLiteral("gradebook: ") + QStringList(shown.keys()).join(QLatin1Char(' ')) + QLatin1Char(' ')
                           + QStringList(shown.values()).join(QLatin1Char(' '));
    for (const bool upload : {false, true}) {
        const Table table = scoreTable(coursePath, upload);
        if (table != files)
            differences << (upload ? QStringLiteral("upload: ") : QStringLiteral("score file: ")) + described(table);
    }
    if (!workbookFolder.isEmpty()) {
        Table read = workbook(coursePath, workbookFolder);
        for (QStringList &cells : read)
            cells = cells.mid(0, 3);
        if (read != book)
            differences << QStringLiteral("workbook: ") + described(read);
    }
    return differences.join(QLatin1Char('\n'));
}

inline bool hasOpenpyxl()
{
    return OpenpyxlReader::available();
}

} // namespace reviewfixture
