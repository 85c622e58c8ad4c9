#pragma once

#include <QString>

class clsLectures;
class clsSession;

// What the session summary shows of one stored session and its two edits,
// without a window. The session is always the list's entry at the index.
class SessionSummaryData
{
public:
    SessionSummaryData(clsLectures *lectures, int index);

    clsSession *session() const;
    QString sessionName() const { return m_name; }
    int numberOfStudents() const;
    // Questions not marked deleted.
    int numberOfQuestions() const;
    QString date() const;
    QString time() const;
    // Default locale, 2 decimals.
    QString classAverage() const;
    QString pointsAvailable() const;

    enum class RenameResult { Unchanged, Stored, Failed };
    // Stores name (unchanged, empty too) when it differs from the current
    // name; a failed write keeps the old name.
    RenameResult rename(const QString &name);
    // Soft-deletes the record; false leaves it in the list.
    bool deleteSession();

private:
    clsLectures *m_lectures;
    int m_index;
    QString m_name;
    double m_pointsPossible = 0;
};
