#pragma once

#include <QObject>
#include <QString>

class QXmlStreamWriter;
class ReportCourse;
class ReportQuestions;

// Writes a compact per-remote document of a course: one S for every remote
// that voted in any stored session, one SN per session under it and one q
// per question under each SN. No workbook reads it. One thread at a time.
class DLOverallSummary : public QObject
{
    Q_OBJECT
public:
    explicit DLOverallSummary(const ReportCourse *course, QObject *parent = nullptr);
    ~DLOverallSummary() override;

    // 0 when written; -1 when the file could not be (the reason in error()).
    int generateXMLForCourse(const QString &filePath, const QString &courseLabel);
    QString error() const { return m_error; }

private:
    void foreachS(QXmlStreamWriter *writer);
    void foreachSN(QXmlStreamWriter *writer, const QString &studentId, const QString &remote);
    void foreachQuestion(QXmlStreamWriter *writer, const ReportQuestions &questions,
                         const QString &studentId, const QString &remote);

    const ReportCourse *m_course;
    QList<ReportQuestions *> m_sessions; // one per session, for the run
    QString m_error;
};
