#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class LMSIntegrator;

// A course far larger than the fake LMS servers hold, made up as it is read:
// students S1..Sn and grade items "Lecture 1_Total".."Lecture m_Total" (10
// points each), every student holding a score of 1 in each. It speaks the
// Canvas REST interface (assignment list; the submissions of the assignments
// asked for in pages of 100 items of about 700 bytes, as Canvas sends them;
// score PUTs answered with the submission) and the Desire2Learn one (grade
// item list; each student's grade values, about 390 bytes a value; grade
// value PUTs), on 127.0.0.1 over plain HTTP with keep-alive, from a thread
// of its own. It keeps only a count per score written, so that what a test
// measures of the process is the client's memory (bodies too large to hold
// are made a piece at a time as the connection takes them). Signatures and
// tokens are not checked.
class LargeCourseServer : public QThread
{
public:
    LargeCourseServer(int students, int items);
    ~LargeCourseServer() override;

    // Listens and serves until destroyed; false when it cannot listen.
    bool begin();
    QString baseUrl() const;
    // A Canvas or Desire2Learn connector signed in to it.
    std::unique_ptr<LMSIntegrator> connector(bool canvas) const;

    // How many times each student's score in each grade item (1-based) was written.
    int writesOf(int student, int item) const;
    int totalWrites() const { return m_totalWrites; }
    int requests() const { return m_requests; }
    // Bytes of the bodies of the list pages sent.
    qint64 pageBytesSent() const { return m_pageBytes; }
    // Each student's Desire2Learn grade values also hold about this many
    // bytes of values of a grade item outside the course's list: one value
    // whose comment is that long (oneValue), or as many values of the usual
    // size as fill it. Set before begin().
    void setD2LExtraValues(qint64 bytes, bool oneValue)
    {
        m_extraBytes = bytes;
        m_extraOneValue = oneValue;
    }

    int students() const { return m_students; }
    int items() const { return m_items; }

protected:
    void run() override;

private:
    friend class LargeCourseConnection;
    // The rest of a body too large to hold, a piece a call; empty at its end.
    using BodyPieces = std::function<QByteArray()>;
    // Status line, headers and body of the answer to one request, or its
    // beginning and *rest the pieces that follow.
    QByteArray answer(const QByteArray &method, const QByteArray &target, BodyPieces *rest);
    QByteArray canvasSubmissions(const QByteArray &target);
    QByteArray d2lGradeValues(int student, BodyPieces *rest);
    void noteWrite(int student, int item);

    const int m_students;
    const int m_items;
    mutable QMutex m_mutex;
    QVector<quint8> m_writes;
    std::atomic<int> m_port{0};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_totalWrites{0};
    std::atomic<int> m_requests{0};
    std::atomic<qint64> m_pageBytes{0};
    qint64 m_extraBytes = 0;
    bool m_extraOneValue = false;
};
