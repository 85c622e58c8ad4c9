#pragma once

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>

// Record files compared as parsed trees: attribute order carries no meaning in
// the record, so each element is written with its attributes sorted.
namespace RecordTree {

inline void appendCanonical(QString &out, const QDomNode &node, int depth)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    if (node.isComment()) {
        out += indent + QStringLiteral("<!--") + node.toComment().data() + QStringLiteral("-->\n");
        return;
    }
    if (!node.isElement())
        return;
    const QDomElement element = node.toElement();
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        attributes << attribute.name() + QStringLiteral("=\"") + attribute.value() + QLatin1Char('"');
    }
    std::sort(attributes.begin(), attributes.end());
    out += indent + QLatin1Char('<') + element.tagName();
    for (const QString &attribute : attributes)
        out += QLatin1Char(' ') + attribute;
    out += QStringLiteral(">\n");
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        appendCanonical(out, child, depth + 1);
}

inline QString canonical(const QDomDocument &doc)
{
    QString out;
    for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling())
        appendCanonical(out, node, 0);
    return out;
}

// Parses a file; on failure the document is null and error says why.
inline QDomDocument load(const QString &path, QString *error = nullptr)
{
    QDomDocument doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return QDomDocument();
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(&file, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 at %2:%3").arg(message).arg(line).arg(column);
        return QDomDocument();
    }
    return doc;
}

// Runs "xmllint --noout" on the file. Returns false with the reason when it
// rejects the file; sets skipped when xmllint is not installed.
inline bool xmllintAccepts(const QString &path, bool *skipped, QString *output)
{
    *skipped = false;
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        *skipped = true;
        return true;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xmllint, {QStringLiteral("--noout"), path});
    if (!process.waitForFinished(60000)) {
        *output = QStringLiteral("xmllint did not finish");
        return false;
    }
    *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace RecordTree
