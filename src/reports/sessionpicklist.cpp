/*
 * Turns the builder's sessions into display rows and splits a set of checked indexes into readable
 * and unreadable sessions. Both methods go by isLoaded and address a session by its position in
 * the builder, so a row's index can be handed back to choose while the builder's list is
 * unchanged. Nothing is kept between calls.
 */
#include "reports/sessionpicklist.h"

#include "foundation/displayformats.h"
#include "gradebook/gradebookfigures.h"
#include "records/clssession.h"
#include "reports/dlexportdata.h"

#include <QStringList>

#include <algorithm>

QVector<SessionPickList::Row> SessionPickList::rows(const DLExportData &builder)
{
    QVector<Row> rows;
    const int count = builder.getNumOfSessions();
    rows.reserve(count);
    for (int index = 0; index < count; ++index) {
        const clsSession *session = builder.getSession(index);
        Row row;
        row.index = index;
        row.title = session->getSessionDisplayName();
        row.unreadable = !session->isLoaded();
        if (row.unreadable) {
            row.date = GradebookFigures::unreadableText();
            row.toolTip = GradebookFigures::unreadableReason(*session);
        } else {
            row.date = DisplayFormats::dateTime(session->sessionDateTime());
            row.toolTip = row.date;
        }
        rows.append(row);
    }
    return rows;
}

SessionPickList::Choice SessionPickList::choose(const DLExportData &builder, const QList<int> &checked)
{
    Choice choice;
    QList<int> sorted = checked;
    std::sort(sorted.begin(), sorted.end());
    QStringList reasons;
    for (int index : qAsConst(sorted)) {
        // An index outside the builder's list is passed over without a reason line, which keeps
        // getSession within range.
        if (index < 0 || index >= builder.getNumOfSessions())
            continue;
        const clsSession *session = builder.getSession(index);
        if (session->isLoaded())
            choice.readable << index;
        else
            reasons << session->getSessionDisplayName() + QStringLiteral(": ") + GradebookFigures::unreadableReason(*session);
    }
    if (reasons.isEmpty())
        return choice;
    choice.reasons = reasons.join(QLatin1Char('\n'));
    // With 4, 1 and 2 checked and 2 unreadable, readable is 1, 4 and the second text counts 1.
    // With only 2 checked, the first text is used and goesOn is false.
    choice.text = choice.readable.isEmpty()
                      ? tr("None of the chosen sessions can be read.")
                      : tr("%n chosen session(s) cannot be read and will be left out.", nullptr, reasons.size());
    return choice;
}
