#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class clsLectures;
class RemoteIDFileHandler;

// The points one table row earned in one stored session, as StudentScore
// gives them: a roster student, or one unregistered remote. Numbers are written in the C form with two decimals. Main thread
// only, and not while the course is loading.
class DLPointsData : public QObject
{
    Q_OBJECT
public:
    static const QString absenceText; // "Ab"

    explicit DLPointsData(QObject *parent = nullptr);

    void setMemberVariables(clsLectures *lectures, const RemoteIDFileHandler *registrations);

    // A student row has a name or a student ID; a remote row only the
    // normalised remote ID. Adds the session's performance and participation
    // points to the running sums; "Ab" in all three texts when the row did
    // not vote in the session.
    QString getStudentSessionPoints(const QString &name, const QString &studentId,
                                    const QString &remoteId, const QString &other, int session,
                                    double &performanceSum, double &participationSum,
                                    QString &performanceText, QString &participationText) const;

    static QString format(double value);

private:
    clsLectures *m_lectures = nullptr;
    const RemoteIDFileHandler *m_registrations = nullptr;
};
