/*
 * Turns one .csv session file into an .xml record and a .raw copy beside it. The target paths are
 * derived and checked before the source is opened, so a wrong suffix or an existing record ends
 * the work early. Otherwise the text is parsed into rows, the scoring lines fill the root's
 * attributes, and the writer puts the questions straight into both files.
 */
#include "records/csvprocessingthread.h"

#include "foundation/logging.h"
#include "records/clsxml.h"
#include "records/legacycsvrecord.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

CsvProcessingThread::CsvProcessingThread(MainWindow *window, QObject *parent)
    : QThread(parent)
    , window(window)
{
}

QString CsvProcessingThread::replaceSuffix(const QString &sourcePath, const QString &extension)
{
    static const QString suffix = QStringLiteral(".csv");
    const QFileInfo info(sourcePath);
    // Tests the file name, not the path, so "dir/.csv", which has nothing before its suffix, also
    // gives an empty result. "L5.csv" keeps 6 - 4 = 2 characters and becomes "L5.xml".
    if (!info.fileName().endsWith(suffix, Qt::CaseInsensitive) || info.fileName().size() == suffix.size())
        return QString();
    return sourcePath.left(sourcePath.size() - suffix.size()) + QLatin1Char('.') + extension;
}

bool CsvProcessingThread::processFile(const QString &sourcePath)
{
    return convert(sourcePath) != Failed;
}

CsvProcessingThread::Outcome CsvProcessingThread::convert(const QString &sourcePath)
{
    const QString source = sourcePath.trimmed();
    const QString xmlPath = replaceSuffix(source, QStringLiteral("xml"));
    const QString copyPath = replaceSuffix(source, QStringLiteral("raw"));
    // Both paths come from the same source and are empty together, so one test covers the copy
    // too.
    if (xmlPath.isEmpty()) {
        logError(QtWarningMsg, QStringLiteral("CsvProcessingThread::processFile(): %1 is not a .csv file").arg(source));
        return Failed;
    }
    // A record of that name may have been edited in the session review since
    // an earlier conversion: it is worth more than a fresh copy of the file.
    if (QFileInfo::exists(xmlPath)) {
        logError(QtWarningMsg, QStringLiteral("CsvProcessingThread::processFile(): %1 exists, left as it is")
                                   .arg(xmlPath));
        return AlreadyConverted;
    }

    ClsXml writer(nullptr);
    QDomDocument doc;
    QDomElement root = doc.createElement(ClsXml::qSession_TG);
    writer.addNamingComments(doc);

    QFile file(source);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        logError(QtWarningMsg, QStringLiteral("CsvProcessingThread::processFile(): cannot read %1: %2")
                                   .arg(source, file.errorString()));
        return Failed;
    }
    QTextStream stream(&file);
    // Must precede the first read: the stream would otherwise decode with the locale's codec and
    // could garble names.
    stream.setCodec("UTF-8");
    LegacyCsvRecord record;
    record.parse(stream.readAll());
    file.close();
    // Appended after the legend comments so that they stay ahead of the root. The element is a
    // shared handle, so attributes set on it below still reach the document.
    doc.appendChild(root);

    for (const QString &line : record.scoringLines)
        writer.formatRootNode(root, line, QString(), QString(), sourcePath);

    const bool written = writer.formatPollingAndVotes(doc, root, record.questionRow, QString(), record.startRow,
                                                      record.stopRow, record.correctRow, record.responseRows,
                                                      record.remoteRows, xmlPath, copyPath, QString());
    if (!written) {
        logError(QtWarningMsg, QStringLiteral("CsvProcessingThread::processFile(): cannot write %1").arg(xmlPath));
        return Failed;
    }
    return Converted;
}
