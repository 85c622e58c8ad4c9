#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// A roster export parser. One object reads one file: it is given the file's
// lines in order from the first and keeps what the header taught it. A student
// line gives surname, first name, student ID and at most one more field; a
// header, a comment or a line before the header gives an empty list. A line
// that should have been a student but cannot be one also gives an empty list,
// and lastProblem() says why, so the caller can report it.
class IRoster : public QObject
{
    Q_OBJECT
public:
    explicit IRoster(IRoster *parent = nullptr)
        : QObject(parent)
    {
    }
    ~IRoster() override = default;

    virtual QStringList parseLine(const QString &line) = 0;

    // Why the last line gave no row although it was meant as a student line;
    // empty when it gave a row or was not meant as one.
    QString lastProblem() const { return m_problem; }

protected:
    QString m_problem;
};
