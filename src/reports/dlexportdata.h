#pragma once

#include "reports/exportcourse.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class clsSession;
class DLPointsData;

// Turns the stored sessions of a course into score tables: the general
// table, the grade file of each LMS and the score-upload table. Every figure
// comes from the sessions' own scoring through DLPointsData. A table maps
// row numbers to cells, key 0 the header. Numbers are in the C form with two
// decimals. Main thread only.
class DLExportData : public QObject
{
    Q_OBJECT
public:
    using Table = QMap<int, QStringList>;

    static const QString pointOnUIForNoVote;            // "NV"
    static const QString pointOnUIForNoVote_ANGEL;      // "0"
    static const QString pointOnUIForNoVote_Blackboard; // empty
    static const QString pointOnUIForNoVote_Canvas;     // an empty quoted field
    static const QString pointOnUIForNoVote_D2L;
    static const QString pointOnUIForNoVote_Moodle;
    static const QString pointOnUIForNoVote_Sakai;

    explicit DLExportData(QObject *parent = nullptr);

    // Takes a fresh snapshot of the course; precedes every other call.
    void loadLectures(const ExportCourse &course);
    int getNumOfSessions() const;
    clsSession *getSession(int index) const;
    // Index -> name, date, points possible, class average; an unreadable
    // record's date says so, and every table leaves such a session out.
    bool getAllSessions(Table &sessions) const;
    // Points possible, name, performance points possible, participation points.
    void getSessionData(const clsSession *session, QStringList &data) const;

    // The general table: identity columns, then per session (mode 0) or
    // aggregate (mode 1) columns by points mode (0 total, 1 performance,
    // 2 participation, 3 both).
    bool feedOutputData(Table &rows, const Table &selection, bool lastName, bool firstName,
                        bool studentId, bool remoteId, int sessionMode, int pointsMode);
    // The grade file of the course's LMS type.
    bool feedOutputDataForLMSExport(Table &rows, Table &sessionDetails, const Table &selection,
                                    bool lastName, bool firstName, bool studentId, bool remoteId,
                                    int sessionMode, int pointsMode);
    // The table the LMS connectors upload: "<index>_<kind>" columns, "NV" for
    // every missing value.
    bool feedUploadScores(Table &rows, Table &sessionDetails, const Table &selection,
                          bool lastName, bool firstName, bool studentId, bool remoteId,
                          int sessionMode, int pointsMode);

    static QString unreadableText(); // "Unreadable record"
    static QString getPointOnUIForNoVoteLmsSpecific(unsigned int lmsType);
    static QStringList getLmsSpecificHeader(unsigned int lmsType);
    static QString getLmsSpecificHeaderPostFix(unsigned int lmsType, const QString &points);
    static QStringList getLmsSpecificEndOfLineHeaderIndicator(unsigned int lmsType);
    static QString getLmsSpecificEndOfLineIndicator(unsigned int lmsType);
    static QStringList getLmsSpecificNameSequence(unsigned int lmsType, const QString &name,
                                                  const QString &surname, const QString &nickname,
                                                  const QString &extra);

    const ExportCourse &course() const { return m_course; }

private:
    void setOptions(const Table &selection, bool lastName, bool firstName, bool studentId,
                    bool remoteId, int sessionMode, int pointsMode);
    QStringList kinds() const;
    QStringList identityHeader() const;
    void feedHeader(Table &rows) const;
    void feedRows(Table &rows, const QString &noVote) const;
    // Appends the score cells of one row.
    void appendScores(QStringList &row, const QString &name, const QString &studentId,
                      const QString &remoteId, const QString &noVote) const;
    QString remoteCell(const QString &studentKey) const;
    void feedHeaderForLMSExport(unsigned int lmsType, Table &rows, Table &sessionDetails) const;
    void feedRowsForLMSExport(unsigned int lmsType, Table &rows) const;
    void feedUploadScoresHeader(Table &rows, Table &sessionDetails) const;

    ExportCourse m_course;
    DLPointsData *m_points;
    Table m_selected;
    bool m_flags[4] = {true, true, true, true};
    int m_sessionMode = 0;
    int m_pointsMode = 0;
};
