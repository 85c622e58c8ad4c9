#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

// One attribute of a session record's root element set in the record's own
// bytes, every other byte left as it was: the questions, their attribute
// order, the comments, the line ends and the encoding stay as the writer or
// another tool left them, and nothing is parsed beyond the root's start tag.
namespace RecordRoot {

// The codec an XML reader decodes a record with: its byte-order mark, else
// the encoding its declaration names, else UTF-8.
QTextCodec *codecOf(const QByteArray &bytes);

enum class Result {
    Set,          // *out holds the bytes with the attribute set
    AlreadySet,   // the root holds the attribute with a value that is not blank
    NotPlain      // no root start tag found as written (a document type with a
                  // subset, a value blank only once its references are read, an
                  // encoding whose bytes do not follow its text): the caller
                  // edits the document instead
};

// Gives the root the attribute name = value when it lacks it or holds it
// blank (blanks only): added after the root's last attribute, or its blank
// value replaced. The value is written with references for markup and for
// every character outside ASCII, so it reads the same in any encoding.
Result setBlank(const QByteArray &bytes, const QString &name, const QString &value, QByteArray *out);

// The value of the root's attribute name as the record's bytes hold it, in
// *value (empty when the root lacks it). False, *value untouched, where a
// reader could read it otherwise (a value with references, line breaks or
// tabs; a start tag that is not plain, as for setBlank): the caller reads
// the document then.
bool plainValue(const QByteArray &bytes, const QString &name, QString *value);

} // namespace RecordRoot
