#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QXmlStreamWriter;
class ReportCourse;
class ReportQuestions;
class clsSession;

// Writes the data files of the session summary workbook: one document per
// chosen stored session with its totals, a title block, its questions and
// one row per remote that voted anywhere in the course, with that row's
// score and response on every question. One writer is used by one thread at
// a time; writers on other threads may share the course, which is not changed.
class DLSessionSummary : public QObject
{
    Q_OBJECT
public:
    explicit DLSessionSummary(const ReportCourse *course, QObject *parent = nullptr);
    ~DLSessionSummary() override;

    // One data file per session index into folder (ending in "/"); the base
    // name of every file written is appended to names. Names are unique
    // within one writer: a second session cleaning to the same name gets
    // "_2", "_3", ... Returns 0 when every file was written, else -1 with
    // each failure in failures().
    int generateSessionSummaryXMLsForCoarse(QStringList *names, const QString &folder,
                                            const QString &courseName, const QList<int> &sessions,
                                            const QString &studentLabels);
    // The same for every session of the course, in list order.
    int generateSessionSummaryXMLsForCoarse(QStringList *names, const QString &folder,
                                            const QString &courseName, const QString &studentLabels);
    // The base name generateSessionSummaryXMLsForCoarse gives the session's
    // document, reserved in this writer; empty when there is no such session.
    QString reserveName(const QString &courseName, int sessionIndex);
    // The document of one session; 0 when written, -1 when it could not be
    // (the reason in failures()).
    int generateSessionSummaryReport(const QString &filePath, const QString &courseName,
                                     int sessionIndex, const QString &studentLabels);

    // The Hdr element of the student label text.
    static void WriteHdrTag(QXmlStreamWriter *writer, const QString &studentLabels);
    // course + "_" + session, keeping ASCII letters, digits and "_".
    static QString cleanName(const QString &courseName, const QString &sessionName);

    QStringList failures() const { return m_failures; }
    // What the documents written leave out, one text each: the picture of a
    // question whose record gives it no number is not looked for.
    QStringList notices() const { return m_notices; }

private:
    void foreachQuestion(QXmlStreamWriter *writer, const ReportQuestions &questions);
    void foreachS(QXmlStreamWriter *writer, const ReportQuestions &questions);
    void foreachSqr(QXmlStreamWriter *writer, const ReportQuestions &questions,
                    const QString &studentKey, const QString &remote);
    QString uniqueName(const QString &name);

    const ReportCourse *m_course;
    QSet<QString> m_usedNames; // lower case: folders may ignore case
    QStringList m_failures;
    QStringList m_notices;
};
