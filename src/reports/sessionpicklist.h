#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVector>

class DLExportData;

// What the session pickers of the export, report and upload dialogs list and
// what they say about a choice. An unreadable record is listed as the
// gradebook's header shows it ("Unreadable record" in place of its date, the
// reason as its tool tip); it can be checked, and choosing it says why it is
// left out rather than giving an empty file or nothing to upload. Main thread.
class SessionPickList
{
    Q_DECLARE_TR_FUNCTIONS(SessionPickList)
public:
    struct Row
    {
        int index = 0;      // the session's position in the builder's list
        QString title;
        QString date;       // long date, ", " and time; or "Unreadable record"
        QString toolTip;    // the date text; or why the record cannot be read
        bool unreadable = false;
    };
    // One row per session of the builder, in its order.
    static QVector<Row> rows(const DLExportData &builder);

    struct Choice
    {
        QList<int> readable; // the chosen sessions that can be read, ascending
        // Empty when every chosen session can be read. Otherwise what to
        // tell: text says whether the others go on alone, reasons names each
        // unreadable one with why, one per line.
        QString text;
        QString reasons;
        bool goesOn() const { return !readable.isEmpty(); }
    };
    static Choice choose(const DLExportData &builder, const QList<int> &checked);
};
