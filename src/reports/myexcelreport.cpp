/*
 * Builds a workbook by running XSLT stylesheets over one data document and zipping the parts they
 * write. createReport drives the order: setupWorkingArea lays out the template and an unpacked
 * workbook skeleton, createReportDefinitionFile generates a text list of steps, performSteps runs
 * them against the skeleton, and zipFolder packs and delivers it. The stages pass paths to each
 * other through the per-thread settings map, so they depend on the earlier ones having run on the
 * same thread. Zero means success, and error text gathers in m_lastErrorText.
 */
#include "reports/myexcelreport.h"

#include "foundation/savefile.h"
#include "foundation/temporaryrecord.h"
#include "platform/filesystem.h"
#include "records/clssession.h"
#include "reports/myxsltmain.h"
#include "reports/myzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <map>
#include <memory>

// The template archives live in the core library's resources; a static
// layer would otherwise drop them.
static void initReportTemplates()
{
    // The macro declares a function at the scope where it is used, so it has to sit outside any
    // namespace; that is why this wrapper is not in the anonymous one below.
    Q_INIT_RESOURCE(reporttemplates);
}

namespace {

const QString kStepMarker = QStringLiteral("COPY_CMD ");

// The map serves two purposes: paths and file names the stages read, and workbook names that lead
// to their template archive. createReport overwrites the path entries for each run.
QMap<QString, QString> initialSettings()
{
    // Each thread makes its own settings; the resources register once.
    static const bool registered = (initReportTemplates(), true);
    Q_UNUSED(registered);
    QMap<QString, QString> settings;
    settings.insert(QStringLiteral("DataXmlPath"), QStringLiteral("passed in by Quen"));
    settings.insert(QStringLiteral("ReportPath"), QStringLiteral("./Resources/Excel"));
    settings.insert(QStringLiteral("ResourcePath"), QStringLiteral("./Resources/Excel"));
    settings.insert(QStringLiteral("ReportDef"), QStringLiteral("Report.xsl"));
    settings.insert(QStringLiteral("ReportDefOutFile"), QStringLiteral("report__.def.txt"));
    settings.insert(QStringLiteral("QuenWhereToPutTheReport"), QStringLiteral("tbd"));
    settings.insert(QStringLiteral("sessionSummary.xlsx"),
                    QStringLiteral(":/Reports/Excel/rpt_SessionSummary_xslt.zip"));
    settings.insert(QStringLiteral("studentSummary.xlsx"),
                    QStringLiteral(":/Reports/Excel/rpt_StudentSumary_xslt.zip"));
    settings.insert(QStringLiteral("overallSummary.xlsx"),
                    QStringLiteral(":/Reports/Excel/rpt_OverallSummary_xslt.zip"));
    settings.insert(QStringLiteral("tbd01"), QStringLiteral("tbd"));
    return settings;
}

// The working folder of the thread's run in progress.
thread_local std::unique_ptr<RecordedFolder> t_workArea;

// Each template archive unpacked once per thread, by its resource: its
// stylesheets keep their paths, so the thread compiles them once for every
// workbook it makes.
thread_local std::map<QString, std::unique_ptr<RecordedFolder>> t_templates;

// Unpacks every entry of the archive below the folder; entries that would
// land outside it are refused.
bool unpack(const QString &archivePath, const QString &folder, QString *error)
{
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = QStringLiteral("cannot open %1").arg(QFileInfo(archivePath).fileName());
        return false;
    }
    const QDir root(folder);
    // The closing slash makes the prefix test respect folder boundaries. With the folder /tmp/w,
    // an entry ../w2/x cleans to /tmp/w2/x, which begins with /tmp/w but not with /tmp/w/, and is
    // refused.
    const QString rootPath = root.absolutePath() + QLatin1Char('/');
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        const QString target = QDir::cleanPath(root.absoluteFilePath(name));
        if (name.isEmpty() || QDir::isAbsolutePath(name) || !(target + QLatin1Char('/')).startsWith(rootPath)) {
            *error = QStringLiteral("entry outside the archive's folder: %1").arg(name);
            return false;
        }
        if (name.endsWith(QLatin1Char('/'))) {
            root.mkpath(target);
            continue;
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read entry %1").arg(name);
            return false;
        }
        const QByteArray bytes = entry.readAll();
        entry.close();
        // The checksum is compared when the entry is closed, so the error code is read after
        // close(); readAll() alone would not reveal damaged content.
        if (entry.getZipError() != UNZ_OK) {
            *error = QStringLiteral("damaged entry %1").arg(name);
            return false;
        }
        root.mkpath(QFileInfo(target).path());
        QFile out(target);
        // Writes are buffered, so a full disk may show up only at the flush.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
            *error = QStringLiteral("cannot write %1").arg(name);
            return false;
        }
    }
    // goToNextFile returns false both at the end of the archive and on an error; the error code
    // tells the two apart.
    if (zip.getZipError() != UNZ_OK) {
        *error = QStringLiteral("damaged archive %1").arg(QFileInfo(archivePath).fileName());
        return false;
    }
    return true;
}

QStringList fieldsOf(const QString &step)
{
    // White space around a comma is dropped and empty fields are kept, so the positions the step
    // methods rely on do not shift.
    static const QRegularExpression separator(QStringLiteral("\\s*,\\s*"));
    return step.split(separator);
}

// The text with its control characters shown as "?", for a message.
QString printable(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    return shown;
}

// The picture of the n-th question of the data document (n from 1): its
// "desktopImage" path and its "file" name.
struct Picture {
    QString source;
    QString file;
};

// Streams through the document and stops at the wanted question. Malformed XML also ends the loop
// and gives false, unless the question was found before the bad spot.
bool pictureOf(const QString &dataPath, int n, Picture *picture)
{
    QFile file(dataPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QStringList path;
    int seen = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return false; // the engine's own documents have none
        if (token == QXmlStreamReader::EndElement) {
            if (path.size() == 3 && path.last() == QLatin1String("QUESTIONS"))
                return false; // the questions come before the students
            path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // At this point path holds the parents of the element just opened, since its own name is
        // added further down. Each direct child of QUESTIONS therefore counts, whatever its name,
        // and elements nested inside a question do not.
        if (path == QStringList{QStringLiteral("ROOT"), QStringLiteral("SESSION"), QStringLiteral("QUESTIONS")}
            && ++seen == n) {
            picture->source = xml.attributes().value(QLatin1String("desktopImage")).toString();
            picture->file = xml.attributes().value(QLatin1String("file")).toString();
            return true;
        }
        path << xml.name().toString();
    }
    return false;
}

// A name a picture may have in the workbook: one file name, no control
// characters.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// Runs one stylesheet over the current DataXmlPath and returns the processor's result, 0 for
// success. The output's folder is created first, as a step may name one that the skeleton lacks.
int transform(const QString &stylesheet, const QString &parameters, const QString &output, QString *error)
{
    QDir().mkpath(QFileInfo(output).path());
    std::string diagnostics;
    // The byte arrays behind these pointers are temporaries that live until the end of this
    // statement.
    const int result = my_xslt_main(QFile::encodeName(stylesheet).constData(),
                                    parameters.toUtf8().constData(),
                                    QFile::encodeName(myexcelreport::m_reportSettings.value(
                                                          QStringLiteral("DataXmlPath")))
                                        .constData(),
                                    QFile::encodeName(output).constData(), &diagnostics);
    if (result != 0 && !diagnostics.empty()) {
        qWarning("report step %s: %s", qPrintable(QFileInfo(stylesheet).fileName()),
                 diagnostics.c_str());
        // Appended, not assigned, so the processor's message stays in front of the summary that
        // fail() adds later.
        if (error)
            *error += QString::fromUtf8(diagnostics.c_str());
    }
    return result;
}

} // namespace

thread_local QMap<QString, QString> myexcelreport::m_reportSettings = initialSettings();
thread_local int myexcelreport::m_lastErrorCode = 0;
thread_local QString myexcelreport::m_lastErrorText;

myexcelreport::myexcelreport(QObject *parent)
    : QObject(parent)
{
}

QString myexcelreport::setting(const QString &key)
{
    return m_reportSettings.value(key);
}

// Replaces the code but extends the text, and returns the code so that callers can record and
// return in one statement.
int myexcelreport::fail(int code, const QString &text)
{
    m_lastErrorCode = code;
    m_lastErrorText += text;
    return code;
}

int myexcelreport::createReport(const QString &reportName, const QString &destinationFolder,
                                const QString &dataXmlPath, const QString &outputFileName)
{
    m_reportSettings[QStringLiteral("QuenWhereToPutTheReport")] = destinationFolder;
    m_reportSettings[QStringLiteral("DataXmlPath")] = dataXmlPath;
    // Cleared before the first stage that can fail, so the text read afterwards belongs to this
    // run alone.
    ResetLastError();

    t_workArea = std::make_unique<RecordedFolder>();
    if (!t_workArea->isValid()) {
        t_workArea.reset();
        return fail(WorkAreaFailed, QStringLiteral("Error: no temporary folder for the report\n"));
    }
    m_reportSettings[QStringLiteral("ReportPath")] = t_workArea->path();
    m_reportSettings[QStringLiteral("ResourcePath")] = t_workArea->path();
    // The working folder goes with the run; whatever the outcome.
    struct Cleanup {
        // Locals are destroyed in reverse order, so the cache declared below goes before the
        // folder is removed. The settings still name the folder afterwards, but it no longer
        // exists.
        ~Cleanup() { t_workArea.reset(); }
    } cleanup;
    // The steps of one report share their stylesheets and the data document.
    XsltRunCache cache;

    QString name = reportName;
    QString sample; // a sample data file of the template archive
    // Any name containing this text is reduced to the plain key. Other names must equal a key of
    // the settings exactly, including case, because setupWorkingArea looks them up as they are.
    if (name.contains(QLatin1String("sessionSummary.xlsx"), Qt::CaseInsensitive))
        name = QStringLiteral("sessionSummary.xlsx");
    // A TEST_ name selects the ordinary template but replaces the caller's data document with a
    // sample from the archive.
    if (name.contains(QLatin1String("TEST_studentSummary.xlsx"), Qt::CaseInsensitive)) {
        name = QStringLiteral("studentSummary.xlsx");
        sample = QStringLiteral("/Quen_StudentSummary_01data.xml");
    }
    if (name.contains(QLatin1String("TEST_overallSummary.xlsx"), Qt::CaseInsensitive)) {
        name = QStringLiteral("overallSummary.xlsx");
        sample = QStringLiteral("/Quen_OverallSummary_01data.xml");
    }

    int r = setupWorkingArea(name);
    if (r != 0)
        return fail(r, QStringLiteral("Error: setupWorkingArea = %1\n").arg(r));
    // Has to follow setupWorkingArea, which points ResourcePath at the unpacked template; before
    // that it names the empty working folder.
    if (!sample.isEmpty())
        m_reportSettings[QStringLiteral("DataXmlPath")] = setting(QStringLiteral("ResourcePath")) + sample;
    r = createReportDefinitionFile();
    if (r != 0)
        return fail(r, QStringLiteral("Error: createReportDefinitionFile = %1\n").arg(r));
    r = performSteps(setting(QStringLiteral("ReportPath")) + QLatin1Char('/')
                     + setting(QStringLiteral("ReportDefOutFile")));
    // Returned without fail(), because processDefs has already recorded the code and text.
    if (r != 0)
        return r;
    return zipFolder(outputFileName);
}

QString myexcelreport::GetLastError(int *code)
{
    if (code)
        *code = m_lastErrorCode;
    return m_lastErrorText;
}

void myexcelreport::ResetLastError()
{
    m_lastErrorCode = 0;
    m_lastErrorText.clear();
}

int myexcelreport::setupWorkingArea(const QString &reportName)
{
    const QString archive = m_reportSettings.value(reportName);
    if (archive.isEmpty())
        return -1;
    QString error;
    // A reference into the map: the first use creates an empty slot, which stays empty if a return
    // below is taken, so the next report tries the unpacking again.
    std::unique_ptr<RecordedFolder> &templates = t_templates[archive];
    // The skeleton file is checked as well as the pointer, so a cached folder that has lost it is
    // unpacked anew.
    if (!templates || !QFileInfo::exists(templates->filePath(QStringLiteral("Archive.zip.xlsx")))) {
        templates.reset();
        QFile resource(archive);
        if (!resource.open(QIODevice::ReadOnly))
            return -21;
        auto folder = std::make_unique<RecordedFolder>();
        if (!folder->isValid())
            return -20;
        const QString copy = folder->filePath(QStringLiteral("ExcelReport_xyz"));
        if (!SaveFile::write(copy, resource.readAll(), &error)) {
            m_lastErrorText += QStringLiteral("QFile ") + error;
            return -20;
        }
        if (!unpack(copy, folder->path(), &error)) {
            m_lastErrorText += error + QLatin1Char('\n');
            return UnpackFailed;
        }
        // Only a completely unpacked folder enters the cache; on the failure paths above, the
        // local pointer releases it.
        templates = std::move(folder);
    }
    // Stylesheets are read from the cached folder, while the results go below ReportPath. A run
    // must not change files here, since the thread's later reports reuse them.
    m_reportSettings[QStringLiteral("ResourcePath")] = templates->path();
    const QString parts = setting(QStringLiteral("ReportPath")) + QStringLiteral("/outrepaired");
    // Starts from an empty folder, because whatever lies in it ends up in the workbook.
    QDir(parts).removeRecursively();
    if (!QDir().mkpath(parts))
        return -20;
    // The template holds a second archive, the workbook skeleton. The steps add or replace parts
    // in this copy, and zipFolder packs the result.
    if (!unpack(templates->filePath(QStringLiteral("Archive.zip.xlsx")), parts, &error)) {
        m_lastErrorText += error + QLatin1Char('\n');
        return UnpackFailed;
    }
    return 0;
}

// The step list is itself the output of a stylesheet, so it can vary with the data, for example in
// the number of questions.
int myexcelreport::createReportDefinitionFile()
{
    return transform(setting(QStringLiteral("ResourcePath")) + QLatin1Char('/') + setting(QStringLiteral("ReportDef")),
                     QString(),
                     setting(QStringLiteral("ReportPath")) + QLatin1Char('/') + setting(QStringLiteral("ReportDefOutFile")),
                     &m_lastErrorText);
}

int myexcelreport::performSteps(const QString &stepFilePath)
{
    return processDefs(readReportDef(stepFilePath));
}

QStringList myexcelreport::readReportDef(const QString &stepFilePath)
{
    QStringList steps;
    QFile file(stepFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return steps;
    QTextStream in(&file);
    // Set before the first read; otherwise the stream decodes with the system's locale, and names
    // outside ASCII could change.
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Blank lines and lines starting with # are not steps.
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            steps << line;
    }
    return steps;
}

int myexcelreport::processDefs(const QStringList &steps)
{
    static const QRegularExpression repeated(QStringLiteral("NumberOfQuestions\\(\\d+\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Steps run in file order and the first failure ends the run. The step's own result goes into
    // the text while the caller gets StepFailed: a copy returning -2 is reported as "step failed
    // (-2)" with code -30.
    for (const QString &step : steps) {
        int r;
        // The copy marker is tested first, so a line that also matches the question pattern is
        // still a copy.
        if (step.contains(kStepMarker, Qt::CaseInsensitive))
            r = processCOPY_CMD(step);
        else if (repeated.match(step).hasMatch())
            r = processNumberOfQuestions(step);
        else
            r = processDefault(step);
        if (r != 0)
            return fail(StepFailed, QStringLiteral("Error: step failed (%1): %2\n").arg(r).arg(step));
    }
    return 0;
}

int myexcelreport::processDefault(const QString &step)
{
    const QStringList fields = fieldsOf(step);
    // Field 0 is the stylesheet and field 2 the output, both relative to their folders. Field 1 is
    // not used here, but it must be present to keep the positions.
    if (fields.size() < 3)
        return -1;
    // A fourth field gives the parameters of a single part, as a picture's
    // drawing names its question.
    return transform(setting(QStringLiteral("ResourcePath")) + QLatin1Char('/') + fields.at(0),
                     fields.value(3), setting(QStringLiteral("ReportPath")) + QLatin1Char('/') + fields.at(2),
                     &m_lastErrorText);
}

// Runs one stylesheet once per question. Fields 2 and 3 are patterns in which %1 stands for a
// number, field 4 gives the first sheet number and field 5 the count; a count of 0 runs nothing
// and succeeds.
int myexcelreport::processNumberOfQuestions(const QString &step)
{
    static const QRegularExpression first(QStringLiteral("beginwithsheet\\((\\d+)\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression count(QStringLiteral("NumberOfQuestions\\((\\d+)\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QStringList fields = fieldsOf(step);
    if (fields.size() < 6)
        return -1;
    const QRegularExpressionMatch firstMatch = first.match(fields.at(4));
    const QRegularExpressionMatch countMatch = count.match(fields.at(5));
    if (!countMatch.hasMatch())
        return -1;
    // Without a beginwithsheet value the output numbers start at 0.
    const int k = firstMatch.hasMatch() ? firstMatch.captured(1).toInt() : 0;
    const int n = countMatch.captured(1).toInt();
    const QString stylesheet = setting(QStringLiteral("ResourcePath")) + QLatin1Char('/') + fields.at(0);
    for (int i = 1; i <= n; ++i) {
        // The parameter receives the question number in quotes, counted from 1: "q=%1" becomes
        // q="2" for the second question. The field is copied first because replace() changes its
        // string in place.
        const QString parameters =
            QString(fields.at(3)).replace(QLatin1String("%1"), QStringLiteral("\"%1\"").arg(i));
        // Output files are numbered from the first sheet, not from the question. With
        // beginwithsheet(3) and NumberOfQuestions(4), i runs from 1 to 4 and the files get 3, 4, 5
        // and 6.
        const QString output = setting(QStringLiteral("ReportPath")) + QLatin1Char('/')
                               + QString(fields.at(2)).replace(QLatin1String("%1"), QString::number(k + i - 1));
        const int r = transform(stylesheet, parameters, output, &m_lastErrorText);
        if (r != 0)
            return r;
    }
    return 0;
}

bool myexcelreport::isCoursePicture(const QString &source, const QString &file)
{
    const QFileInfo info(source);
    // Comparing with the cleaned path refuses "..", "." and doubled slashes, so the parent folder
    // examined below is the one the text really names.
    if (!QDir::isAbsolutePath(source) || QDir::cleanPath(source) != source || info.fileName().trimmed() != file)
        return false;
    const QFileInfo folder(info.path());
    // isDir() and isFile() follow links and would accept one that leads to a folder or file, hence
    // the separate isSymLink() tests on both.
    if (!clsSession::isImageFolderName(folder.fileName()) || folder.isSymLink() || !folder.isDir() || info.isSymLink()
        || !info.isFile())
        return false;
    // One the copy step cannot read (mode 000) would fail the whole workbook.
    QFile picture;
    qint64 size = 0;
    return FileSystem::openRegularFile(source, &picture, &size) == FileSystem::OpenResult::Opened;
}

int myexcelreport::processCOPY_CMD(const QString &step)
{
    if (!step.contains(kStepMarker, Qt::CaseInsensitive))
        return -1;
    // The step names the question and the folder; the picture's path and
    // name are read from the data document, so no text of a record is ever
    // part of a step line.
    static const QRegularExpression part(QStringLiteral("\\((.+?)\\)"));
    // At most six digits without a leading zero, so the number lies between 1 and 999999 and
    // toInt() cannot overflow.
    static const QRegularExpression question(QStringLiteral("^question ([1-9][0-9]{0,5})$"));
    QStringList parts;
    // Collects the text of each pair of parentheses in order: a step with (question 3) and
    // (outrepaired/xl/media) gives exactly two parts, the question and the destination.
    auto it = part.globalMatch(step);
    while (it.hasNext())
        parts << it.next().captured(1);
    const auto refuse = [](const QString &reason) {
        m_lastErrorText += QStringLiteral("Error: picture not copied: %1\n").arg(reason);
        return -3;
    };
    const QRegularExpressionMatch number = question.match(parts.value(0));
    if (parts.size() != 2 || !number.hasMatch())
        return refuse(QStringLiteral("the step names no question"));
    const QString media = QStringLiteral("outrepaired/xl/media");
    // Cleaned before the comparison so that ".." cannot climb out: outrepaired/xl/media/../../x
    // becomes outrepaired/x and is refused. The slash in the prefix test likewise keeps out a
    // sibling such as outrepaired/xl/media2.
    const QString folder = QDir::cleanPath(parts.at(1));
    if (folder != media && !folder.startsWith(media + QLatin1Char('/')))
        return refuse(QStringLiteral("the destination is not in the workbook's media folder"));
    Picture picture;
    if (!pictureOf(setting(QStringLiteral("DataXmlPath")), number.captured(1).toInt(), &picture))
        return refuse(QStringLiteral("the report data has no question %1").arg(number.captured(1)));
    if (picture.file.isEmpty())
        return 0; // nothing to copy, as for a question without a picture
    // The name is joined to the destination path below, so a slash in it could lead to another
    // folder.
    if (!isPlainFileName(picture.file))
        return refuse(QStringLiteral("question %1: \"%2\" is not a file name").arg(number.captured(1), printable(picture.file)));
    if (!isCoursePicture(picture.source, picture.file))
        return refuse(QStringLiteral("question %1: %2 is not a picture file of the course's Images folder")
                          .arg(number.captured(1), printable(picture.source)));
    const QString destination = setting(QStringLiteral("ReportPath")) + QLatin1Char('/') + folder + QLatin1Char('/') + picture.file;
    // Questions may share a picture name, and the first file placed under it stays. QFile::copy
    // does not overwrite and would report a failure here.
    if (QFileInfo::exists(destination))
        return 0;
    QDir().mkpath(QFileInfo(destination).path());
    if (QFile::copy(picture.source, destination))
        return 0;
    m_lastErrorText += QStringLiteral("Error: picture not copied: %1\n").arg(printable(picture.source));
    return -2;
}

int myexcelreport::zipFolder(const QString &outputFileName)
{
    // The archive lies beside outrepaired, not inside it, so it is not packed into itself. Its
    // fixed name is internal; the delivered file takes outputFileName.
    const QString archive = setting(QStringLiteral("ReportPath")) + QStringLiteral("/sessionSummary.zip.xlsx");
    const QString folder = setting(QStringLiteral("ReportPath")) + QStringLiteral("/outrepaired");
    if (!QDir(folder).exists() || MyZip::zipFolder(QString(), archive, QDir(folder).absolutePath()) != MyZip::kDone)
        return fail(PackageFailed, QStringLiteral("Error: the workbook could not be packaged\n"));
    QFile packed(archive);
    if (!packed.open(QIODevice::ReadOnly))
        return fail(PackageFailed, QStringLiteral("Error: the workbook could not be read back\n"));
    const QString target = setting(QStringLiteral("QuenWhereToPutTheReport")) + QLatin1Char('/') + outputFileName;
    QString error;
    // Written beside the target and renamed over it: an earlier workbook of
    // the same name stays whole until the new one is complete.
    if (!SaveFile::write(target, packed.readAll(), &error))
        return fail(DeliveryFailed, QStringLiteral("Error: %1: %2\n").arg(target, error));
    return 0;
}
