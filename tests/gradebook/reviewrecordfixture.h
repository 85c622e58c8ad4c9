#pragma once

// The review tests' course: one session record in a folder named as users
// name theirs, and the scores its gradebook shows.

#include "gradebook/gradebookmodel.h"
#include "gradebook/loadsessionsthread.h"
#include "gradebook/sessionreviewmodel.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace reviewfixture {

using Scores = QMap<QString, QString>; // remote -> the gradebook's cell

struct Course
{
    QTemporaryDir dir;
    QString path;
    QString record;
    explicit Course(const QByteArray &bytes)
    {
        path = dir.filePath(QStringLiteral("Words (1)"));
        QDir().mkpath(path + QStringLiteral("/SessionData"));
        record = path + QStringLiteral("/SessionData/L2603011000.xml");
        QFile file(record);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

// What the gradebook shows for each remote, read afresh from the course's
// files: the last cell of its row is the session's.
inline Scores gradebook(const QString &coursePath)
{
    GradebookModel model;
    model.prepare(coursePath, 1);
    LoadSessionsThread loader(model.pendingLectures(), nullptr);
    bool finished = false;
    QObject::connect(&loader, &QThread::finished, &loader, [&finished] { finished = true; }, Qt::QueuedConnection);
    loader.start();
    if (!QTest::qWaitFor([&finished] { return finished; }, 10000) || !loader.completed())
        return {};
    model.commit();
    Scores scores;
    for (const GradebookModel::Row &row : model.rows()) {
        if (row.kind == GradebookModel::UnregisteredRow)
            scores.insert(row.cells.value(0), row.cells.last());
    }
    return scores;
}

// A record in another tool's form: every line ending nl, encoded as
// encoding names ("UTF-8" or "ISO-8859-1"), characters the encoding lacks
// as character references. body is written with "\n" line endings.
inline QByteArray recordBytes(const QString &body, const QByteArray &nl, const QByteArray &encoding)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QString::fromLatin1(encoding)) + body;
    text.replace(QLatin1Char('\n'), QString::fromLatin1(nl));
    if (encoding == "UTF-8")
        return text.toUtf8();
    QByteArray bytes;
    for (const uint c : text.toUcs4())
        bytes += c < 256 ? QByteArray(1, char(c)) : "&#" + QByteArray::number(c) + ';';
    return bytes;
}

// A short-answer question worth 1.50 correct, 0.50 otherwise; rows is a
// list of (stored key, count, points), votes of (remote, answer).
inline QString shortAnswerBody(const QString &correct, const QList<QStringList> &rows, const QList<QStringList> &votes)
{
    QString body = QStringLiteral("<ssn ssnn=\"Words\" perf=\"-1\" part=\"0\" minrep=\"0\">\n"
                                  " <p qn=\"Word\" idx=\"1\" qType=\"AN\" isDel=\"N\" cans=\"%1\" anspt=\"1\" "
                                  "anypt=\"0.5\">\n  <respLs>\n")
                       .arg(correct);
    for (const QStringList &row : rows)
        body += QStringLiteral("   <respR respLS=\"%1\" respCP=\"%2,%3\" respS=\"%1\"/>\n").arg(row.at(0), row.at(1), row.at(2));
    body += QStringLiteral("  </respLs>\n");
    for (const QStringList &vote : votes)
        body += QStringLiteral("  <v id=\"%1\" lto=\"\" ans=\"%2\" att=\"1\" tm=\"1\"/>\n").arg(vote.at(0), vote.at(1));
    return body + QStringLiteral(" </p>\n</ssn>\n");
}

inline QString rowKeyOf(const SessionReviewModel::Question &question, const QString &shown)
{
    for (const SessionReviewModel::ResponseRow &row : question.rows) {
        if (row.text == shown)
            return row.key;
    }
    return QString();
}

} // namespace reviewfixture
