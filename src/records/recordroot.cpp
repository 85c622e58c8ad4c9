#include "records/recordroot.h"

#include <QRegularExpression>
#include <QVector>
#include <QTextCodec>

#include <algorithm>

namespace RecordRoot {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The value as an attribute's text in double quotes, ASCII only.
QString escaped(const QString &value)
{
    QString text;
    const QVector<uint> codes = value.toUcs4();
    for (uint code : codes) {
        if (code == '&')
            text += QLatin1String("&amp;");
        else if (code == '<')
            text += QLatin1String("&lt;");
        else if (code == '>')
            text += QLatin1String("&gt;");
        else if (code == '"')
            text += QLatin1String("&quot;");
        else if (code < 0x20 || code > 0x7e) // a line break or tab stays one, as a reference
            text += QStringLiteral("&#x%1;").arg(code, 0, 16);
        else
            text += QChar(code);
    }
    return text;
}

// Where the root's start tag takes the attribute, in the text: *from and
// *to the span to replace, a blank value (*inValue) or the empty span where
// the attribute goes; with *alreadySet, the span of its value. False when
// the text ends before the tag does; *plain false when the tag is not as
// expected.
bool locate(const QString &text, const QString &name, int *from, int *to, bool *inValue, bool *alreadySet,
            bool *plain)
{
    const int size = text.size();
    int at = 0;
    const auto skipPast = [&](const QString &end, int start) {
        const int found = text.indexOf(end, start);
        at = found < 0 ? -1 : found + end.size();
        return found >= 0;
    };
    for (;;) {
        at = text.indexOf(QLatin1Char('<'), at);
        if (at < 0)
            return false;
        const QStringRef rest = text.midRef(at);
        if (rest.startsWith(QLatin1String("<?"))) {
            if (!skipPast(QStringLiteral("?>"), at + 2))
                return false;
        } else if (rest.startsWith(QLatin1String("<!--"))) {
            if (!skipPast(QStringLiteral("-->"), at + 4))
                return false;
        } else if (rest.startsWith(QLatin1String("<!"))) {
            const int end = text.indexOf(QLatin1Char('>'), at);
            if (end < 0)
                return false;
            if (text.midRef(at, end - at).contains(QLatin1Char('['))) {
                *plain = false; // a subset may hold ">" anywhere
                return true;
            }
            at = end + 1;
        } else {
            break;
        }
    }
    // The root's start tag: its name, then its attributes.
    int pos = at + 1;
    while (pos < size && !isBlank(text.at(pos)) && text.at(pos) != QLatin1Char('/') && text.at(pos) != QLatin1Char('>'))
        ++pos;
    int lastEnd = pos; // after the name or the last attribute's closing quote
    for (;;) {
        while (pos < size && isBlank(text.at(pos)))
            ++pos;
        if (pos >= size)
            return false;
        const QChar c = text.at(pos);
        if (c == QLatin1Char('>') || c == QLatin1Char('/')) {
            *from = *to = lastEnd;
            return true;
        }
        if (pos == lastEnd) { // an attribute not parted from what came before
            *plain = false;
            return true;
        }
        const int nameStart = pos;
        while (pos < size && !isBlank(text.at(pos)) && text.at(pos) != QLatin1Char('='))
            ++pos;
        const QStringRef attribute = text.midRef(nameStart, pos - nameStart);
        while (pos < size && isBlank(text.at(pos)))
            ++pos;
        if (pos >= size)
            return false;
        if (text.at(pos) != QLatin1Char('=')) {
            *plain = false;
            return true;
        }
        ++pos;
        while (pos < size && isBlank(text.at(pos)))
            ++pos;
        if (pos >= size)
            return false;
        const QChar quote = text.at(pos);
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\'')) {
            *plain = false;
            return true;
        }
        const int valueStart = pos + 1;
        const int valueEnd = text.indexOf(quote, valueStart);
        if (valueEnd < 0)
            return false;
        if (attribute == name) {
            const QStringRef value = text.midRef(valueStart, valueEnd - valueStart);
            if (std::all_of(value.cbegin(), value.cend(), isBlank)) {
                *from = valueStart;
                *to = valueEnd;
                *inValue = true;
            } else if (value.contains(QLatin1Char('&'))) {
                *plain = false; // may read blank once its references are read
            } else {
                *from = valueStart;
                *to = valueEnd;
                *alreadySet = true;
            }
            return true;
        }
        pos = lastEnd = valueEnd + 1;
    }
}

// The root's start tag found in the record's bytes, and the text it was
// found in.
struct Located
{
    QString text;
    int from = -1;
    int to = -1;
    bool inValue = false;
    bool alreadySet = false;
    bool plain = true;
};

// Locates the root's attribute in the bytes decoded with codec. The start
// tag lies near the beginning, after the declaration and the legend: only
// as much is decoded as holds it. False when the bytes end before the tag.
bool locateInBytes(const QByteArray &bytes, QTextCodec *codec, const QString &name, Located *root)
{
    for (int length = 64 * 1024;; length *= 4) {
        const bool whole = length >= bytes.size();
        QTextCodec::ConverterState state(QTextCodec::DefaultConversion);
        *root = Located();
        root->text = codec->toUnicode(bytes.constData(), whole ? bytes.size() : length, &state);
        if (locate(root->text, name, &root->from, &root->to, &root->inValue, &root->alreadySet, &root->plain))
            return true;
        if (whole)
            return false;
    }
}

} // namespace

QTextCodec *codecOf(const QByteArray &bytes)
{
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, nullptr);
    if (!codec) {
        static const QRegularExpression declaration(
            QStringLiteral("\\A\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
        const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(256)));
        if (match.hasMatch())
            codec = QTextCodec::codecForName(match.captured(1).toLatin1());
    }
    return codec ? codec : QTextCodec::codecForName("UTF-8");
}

bool plainValue(const QByteArray &bytes, const QString &name, QString *value)
{
    QTextCodec *codec = codecOf(bytes);
    Located root;
    if (!locateInBytes(bytes, codec, name, &root) || !root.plain)
        return false;
    const QString read = root.alreadySet ? root.text.mid(root.from, root.to - root.from) : QString();
    // A reader makes a line break or tab in a value a space.
    if (std::any_of(read.cbegin(), read.cend(), [](QChar c) { return isBlank(c) && c != QLatin1Char(' '); }))
        return false;
    *value = read;
    return true;
}

Result setBlank(const QByteArray &bytes, const QString &name, const QString &value, QByteArray *out)
{
    QTextCodec *codec = codecOf(bytes);
    Located root;
    if (!locateInBytes(bytes, codec, name, &root) || !root.plain)
        return Result::NotPlain;
    const QString &text = root.text;
    const int from = root.from;
    const int to = root.to;
    if (root.alreadySet)
        return Result::AlreadySet;
    const QString written = !root.inValue ? QLatin1Char(' ') + name + QStringLiteral("=\"") + escaped(value)
                                             + QLatin1Char('"')
                                       : escaped(value);
    // The bytes of the text before and up to the span, encoded again,
    // must be the record's own; else its encoding does not give each
    // text its bytes (a stateful one, a mark where none was written).
    const QByteArray before = codec->fromUnicode(text.left(from));
    const QByteArray through = codec->fromUnicode(text.left(to));
    const QByteArray withValue = codec->fromUnicode(text.left(from) + written);
    // A byte-order mark the codec reads but does not write (UTF-8's).
    const int mark = !bytes.startsWith(through) && bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const bool own = bytes.size() >= mark + through.size()
                     && std::equal(through.cbegin(), through.cend(), bytes.cbegin() + mark);
    if (!own || !through.startsWith(before) || !withValue.startsWith(before)
        || codec->toUnicode(withValue) != text.left(from) + written)
        return Result::NotPlain;
    *out = bytes.left(mark + before.size()) + withValue.mid(before.size()) + bytes.mid(mark + through.size());
    return Result::Set;
}

} // namespace RecordRoot
