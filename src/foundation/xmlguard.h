#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;
class QIODevice;
class QXmlStreamReader;

// Checks XML that comes from outside the program before a DOM parse: no DTD,
// no entity other than the five predefined ones and character references,
// bounded nesting and size. QDom recurses per level and expands entities, so
// a hostile document would otherwise end the process.
namespace XmlGuard {

constexpr int kDefaultMaxDepth = 256;
constexpr qint64 kDefaultMaxBytes = 64LL * 1024 * 1024;

struct Limits {
    int maxDepth = kDefaultMaxDepth;
    qint64 maxBytes = kDefaultMaxBytes;
};

// The same checks for a reader that streams the document itself: give it
// every token right after readNext(); false (with the reason) means the
// document is refused and the reader must stop. One pass instead of two.
class StreamCheck
{
public:
    explicit StreamCheck(Limits limits = Limits()) : m_limits(limits) {}
    bool accept(const QXmlStreamReader &reader, QString *error = nullptr);

private:
    Limits m_limits;
    int m_depth = 0;
};

// True when the document may be parsed; otherwise false with the reason.
bool check(const QByteArray &xml, QString *error = nullptr, Limits limits = Limits());

// The same rules for a stream reader, token by token: false when the current
// token is a DTD, an entity reference or an element nested deeper than
// maxDepth. *depth counts the open elements; start it at 0.
bool acceptsToken(const QXmlStreamReader &reader, int *depth, QString *error = nullptr,
                  Limits limits = Limits());

// check() then QDomDocument::setContent(); false leaves *doc empty.
bool parse(const QByteArray &xml, QDomDocument *doc, QString *error = nullptr,
           bool namespaceProcessing = false, Limits limits = Limits());

// Up to maxBytes from the device, read in steps (QIODevice::read(n) would
// allocate n bytes at once).
QByteArray readAtMost(QIODevice *device, qint64 maxBytes);
// The same into *bytes, keeping its capacity: a thread reading many files
// in turn reuses one buffer instead of touching new memory for each.
void readAtMost(QIODevice *device, qint64 maxBytes, QByteArray *bytes);

// Reads at most maxBytes (+1 to detect more) from the device, then parse().
bool parse(QIODevice *device, QDomDocument *doc, QString *error = nullptr,
           bool namespaceProcessing = false, Limits limits = Limits());

// Opens and reads a file, then parse().
bool parseFile(const QString &path, QDomDocument *doc, QString *error = nullptr,
               bool namespaceProcessing = false, Limits limits = Limits());

} // namespace XmlGuard
