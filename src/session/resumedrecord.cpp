#include "session/resumedrecord.h"

#include "records/clssession.h"
#include "records/clsxml.h"
#include "records/recordroot.h"

#include <QTextCodec>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The record as text, decoded as an XML reader decodes it: by its byte-order
// mark, else by the encoding its declaration names, else as UTF-8.
QString decoded(const QByteArray &bytes)
{
    return RecordRoot::codecOf(bytes)->toUnicode(bytes);
}

// The texts of the outermost question elements below the root of a
// well-formed document, each from its "<" to its end. False when the text
// ends inside markup or holds no root.
bool questionTexts(const QString &text, QVector<QByteArray> *texts)
{
    const int size = text.size();
    int at = 0;
    int depth = 0;
    int questionStart = -1;
    int questionDepth = -1;
    bool rootSeen = false;
    const auto skipTo = [&text, &at](const QString &end, int from) {
        const int found = text.indexOf(end, from);
        at = found < 0 ? -1 : found + end.size();
        return found >= 0;
    };
    while ((at = text.indexOf(QLatin1Char('<'), at)) >= 0) {
        const QStringRef rest = text.midRef(at);
        if (rest.startsWith(QLatin1String("<!--"))) {
            if (!skipTo(QStringLiteral("-->"), at + 4))
                return false;
            continue;
        }
        if (rest.startsWith(QLatin1String("<![CDATA["))) {
            if (!skipTo(QStringLiteral("]]>"), at + 9))
                return false;
            continue;
        }
        if (rest.startsWith(QLatin1String("<?"))) {
            if (!skipTo(QStringLiteral("?>"), at + 2))
                return false;
            continue;
        }
        if (rest.startsWith(QLatin1String("<!"))) { // a document type, which the guard lets through without a subset
            if (!skipTo(QStringLiteral(">"), at + 2))
                return false;
            continue;
        }
        if (rest.startsWith(QLatin1String("</"))) {
            const int end = text.indexOf(QLatin1Char('>'), at);
            if (end < 0)
                return false;
            if (--depth == questionDepth && questionStart >= 0) {
                texts->append(text.mid(questionStart, end + 1 - questionStart).toUtf8());
                questionStart = -1;
                questionDepth = -1;
            }
            at = end + 1;
            continue;
        }
        int end = at + 1;
        while (end < size && !text.at(end).isSpace() && text.at(end) != QLatin1Char('/')
               && text.at(end) != QLatin1Char('>'))
            ++end;
        const QString name = text.mid(at + 1, end - at - 1);
        // Up to the tag's ">", which a quoted value may hold.
        QChar quote;
        for (; end < size; ++end) {
            const QChar c = text.at(end);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        if (end >= size)
            return false;
        const bool empty = text.at(end - 1) == QLatin1Char('/');
        // The readers take a question by its name without a prefix.
        const QString local = name.mid(name.indexOf(QLatin1Char(':')) + 1);
        if (!rootSeen) {
            rootSeen = true;
        } else if (questionStart < 0 && local == ClsXml::qPoll_TG) {
            if (empty) {
                texts->append(text.mid(at, end + 1 - at).toUtf8());
            } else {
                questionStart = at;
                questionDepth = depth;
            }
        }
        if (!empty)
            ++depth;
        at = end + 1;
    }
    return rootSeen && questionStart < 0;
}

} // namespace

bool ResumedRecord::fromBytes(const QByteArray &bytes, ResumedRecord *record)
{
    QVector<QByteArray> texts;
    if (!questionTexts(decoded(bytes), &texts))
        return false;
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    if (!reader.readNextStartElement())
        return false;
    QVector<QPair<QString, QString>> attributes;
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        attributes.append(qMakePair(attribute.qualifiedName().toString(), attribute.value().toString()));

    record->rootAttributes = attributes;
    record->questions.clear();
    for (const QByteArray &text : qAsConst(texts)) {
        Question question;
        question.text = text;
        record->questions.append(question);
    }
    return true;
}

QVector<QPair<QString, QString>> ResumedRecord::rootFor(int questionsAdded) const
{
    // The name is the gradebook's, which may rename the session while it
    // goes on: left blank, in its place, each write fills in the one the
    // file holds then.
    QVector<QPair<QString, QString>> root = rootAttributes;
    for (auto &attribute : root) {
        if (attribute.first == ClsXml::qSessionName_TG)
            attribute.second.clear();
    }
    // Under a rule, the minimum the scoring reads the record with, for the
    // questions it holds once written: a record an earlier version left
    // with a stale minimum is written with the rule's, so asking nothing
    // changes no grade. Without one the record's own is written back.
    const QString minimum =
        clsSession::minimumRepliesText(requirement, undeletedQuestions + std::max(0, questionsAdded), minimumReplies);
    if (minimum == minimumReplies)
        return root; // already the figure: written back as it is
    for (auto &attribute : root) {
        if (attribute.first == ClsXml::qMinRep_TG) {
            attribute.second = minimum;
            return root;
        }
    }
    root.append(qMakePair(ClsXml::qMinRep_TG, minimum));
    return root;
}

unsigned int ResumedRecord::minimumFor(int questionsAdded) const
{
    // As the gradebook will read the written record: a minimum kept above
    // the questions left asks for all of them.
    const int minimum =
        clsSession::minimumReplies(requirement, undeletedQuestions + std::max(0, questionsAdded), minimumReplies);
    return unsigned(std::max(0, minimum));
}

int ResumedRecord::recordNumber(unsigned int n) const
{
    int highest = 0;
    unsigned int replayed = 0;
    for (const Question &question : questions) {
        if (question.number > 0) {
            if (question.number == n)
                return question.stored;
            ++replayed;
        }
        highest = std::max(highest, question.stored);
    }
    if (n <= replayed)
        return int(n);
    return highest + int(n - replayed);
}

int ResumedRecord::recordNumber(const ResumedRecord *record, unsigned int n)
{
    return record ? record->recordNumber(n) : int(n);
}
