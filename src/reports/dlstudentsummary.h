#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class DLExportData;
class QXmlStreamWriter;
class ReportCourse;

// Writes the data file of the overall summary workbook: the course totals,
// one student per row of the course's general score table (every roster
// student and every unregistered remote) and, under each, one Session per
// stored session. Its figures are those of the score table, so they agree
// with the gradebook and the exports. One thread at a time.
class DLStudentSummary : public QObject
{
    Q_OBJECT
public:
    explicit DLStudentSummary(const ReportCourse *course, QObject *parent = nullptr);
    ~DLStudentSummary() override;

    // 0 when written; -1 when the file could not be (the reason in error()).
    int generateStudentSummaryReport(const QString &filePath, const QString &courseName,
                                     const QString &studentLabels);
    QString error() const { return m_error; }

private:
    void foreachS(QXmlStreamWriter *writer);
    void foreachSN(QXmlStreamWriter *writer, const QStringList &row);

    const ReportCourse *m_course;
    DLExportData *m_builder;
    QMap<int, QStringList> m_sessions;
    QMap<int, QStringList> m_rows;
    QString m_error;
};

// The legend the student-level documents close with.
QString MyDTD();
