#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The one field splitter of every roster format. A field whose first
// non-blank character is a double quote runs to its closing quote, separators
// included, and "" inside it stands for one quote; the quotes are not part of
// the field. Unquoted fields are returned as they are, blanks included, and a
// quote inside them is an ordinary character. Empty fields are kept.
namespace RosterCsv {

// *complete (may be null) becomes false when a quoted field is never closed;
// the rest of the line is then that field.
QStringList split(const QString &line, QChar separator, bool *complete = nullptr);

// A "Surname, First" cell: split at the last comma (a suffix such as "Jr."
// stays with the surname), both parts trimmed. Without a comma the whole cell
// is the surname.
void splitName(const QString &cell, QString *surname, QString *firstName);

} // namespace RosterCsv
