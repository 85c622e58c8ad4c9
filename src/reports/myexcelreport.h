#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// Turns one report data XML file into one XLSX workbook through a template
// archive from the resources: unpack it, run its step-list stylesheet, run the
// steps, zip the result and hand the workbook to the destination folder.
// Every operation is class-level and runs on the calling thread; one report
// at a time per thread. The settings and the last error belong to the
// calling thread, so reports may run on several threads at once. Each run
// works in a temporary folder of its own, removed at the end, so nothing is
// written into the installation.
class myexcelreport : public QObject
{
    Q_OBJECT

public:
    // Results besides the step-list stylesheet's own -1/-3 and the set-up's
    // -1/-20/-21: failures after the step file was written.
    enum Failure {
        StepFailed = -30,      // a transformation or copy step failed
        UnpackFailed = -31,    // the template or its skeleton could not be unpacked
        PackageFailed = -32,   // the workbook could not be zipped
        DeliveryFailed = -33,  // the workbook could not be written to the destination
        WorkAreaFailed = -34   // no temporary working folder
    };

    explicit myexcelreport(QObject *parent = nullptr);

    static int createReport(const QString &reportName, const QString &destinationFolder,
                            const QString &dataXmlPath, const QString &outputFileName);
    static QString GetLastError(int *code);
    static void ResetLastError();

    static int setupWorkingArea(const QString &reportName);
    static int createReportDefinitionFile();
    static int performSteps(const QString &stepFilePath);
    static QStringList readReportDef(const QString &stepFilePath);
    static int processDefs(const QStringList &steps);
    static int processDefault(const QString &step);
    static int processNumberOfQuestions(const QString &step);
    // Copies the picture of one question of the data document into the
    // workbook: "COPY_CMD q3.  copy  (question 3)  to  (outrepaired/xl/media)".
    // 0 copied (or nothing to copy), -1 not a copy step, -2 the copy failed,
    // -3 refused (no question named, a destination outside the media folder,
    // a picture that is not a file of a course's Images folder); the reason
    // is added to the last error.
    static int processCOPY_CMD(const QString &step);
    // A question's picture the workbook takes: a regular file, not a link,
    // directly in a course's picture folder ("Images", or what a record
    // folder such as "SessionData (1)" names its pictures' folder), itself
    // no link, under the name file (the file's name trimmed, as the session
    // writer gives it), that this process can read. Anything else is left
    // out: a link may lead to any file of the computer.
    static bool isCoursePicture(const QString &source, const QString &file);
    static int zipFolder(const QString &outputFileName);

    // Settings of the engine, one copy per thread; "ReportPath" and
    // "ResourcePath" name the working folder of the thread's run in progress.
    static thread_local QMap<QString, QString> m_reportSettings;

private:
    static int fail(int code, const QString &text);
    static QString setting(const QString &key);

    static thread_local int m_lastErrorCode;
    static thread_local QString m_lastErrorText;
};
