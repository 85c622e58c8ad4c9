#pragma once

#include <QString>

class QByteArray;
class clsSession;
class QDateTime;
class QXmlStreamWriter;

// Number forms and text rules shared by the report data writers. Every
// number a template reads is in the plain C form (XPath number() reads
// nothing else); the workbook formats the cells for the reader.
namespace ReportXml {
// Two decimals with a point, never a group separator (1234.50).
QString plainForm(double value);
// At most six significant digits, no trailing zeros (2, 0.5, 1.25).
QString scoreForm(double value);
// "Generated: MM/dd/yyyy h:m:s".
QString stamp(const QDateTime &when);
// A session's date as the workbooks show it: the C locale's short form
// (26 Jan 2026), the same whatever the system locale.
QString sessionDate(const clsSession *session);
// The text without the control characters that XML 1.0 cannot carry (a
// name typed with one would make the whole document unreadable); tab, line
// feed and carriage return stay.
QString clean(const QString &text);
// "@name, @StudentId, " and the like -> the Hdr element with one col each.
void writeHeader(QXmlStreamWriter *writer, const QString &studentLabels);
// An attribute of text from the course, cleaned.
void attribute(QXmlStreamWriter *writer, const QString &name, const QString &value);
// Starts a document into bytes: UTF-8, no indentation.
void start(QXmlStreamWriter *writer);
// Writes the document through SaveFile; false with "<file>: Error writing to
// disk (<reason>)" in *failure.
bool save(const QString &path, const QByteArray &bytes, QString *failure);
// The legend every student-level document closes with.
QString legend();
} // namespace ReportXml
