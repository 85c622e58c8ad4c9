#pragma once

#include "lms/lmsintegrator.h"
#include "support/lectureupload.h"
#include "support/testdata.h"

#include <QFile>

// The score and session tables of the upload tests: `students` rows with one
// score per session; some scores zero or empty (not sent), and row 13 marked
// "#" (never sent), so chunks are not plain row ranges.
inline ScoreTable uploadScores(int students, int sessionCount)
{
    ScoreTable table;
    table.insert(0, scoreTableHeader(sessionCount));
    for (int i = 1; i <= students; ++i) {
        QStringList row{QStringLiteral("Last%1").arg(i), QStringLiteral("First%1").arg(i),
                        QString::fromLatin1(i == 13 ? "#S%1" : "S%1").arg(i), QStringLiteral("R%1").arg(i)};
        for (int s = 1; s <= sessionCount; ++s)
            row << (s == 1 ? QString::number(i % 5) : s == 3 && i == 7 ? QString() : QStringLiteral("%1.5").arg(s + i % 3));
        table.insert(i, row);
    }
    return table;
}

inline UploadSessionTable uploadSessions(int sessionCount)
{
    UploadSessionTable table;
    for (int s = 1; s <= sessionCount; ++s)
        table.insert(s, {QStringLiteral("%1.00").arg(10 * s), s == 3 ? QStringLiteral("Quiz & \"C\"")
                                                                     : QStringLiteral("Session %1").arg(s),
                         QStringLiteral("6.00"), QStringLiteral("4.00")});
    return table;
}

// The grade-book documents of the 40 students x 3 sessions upload, one per chunk.
inline QStringList goldenUploadDocuments()
{
    QStringList documents;
    for (const char *name : {"data/upload_40x3_chunk1.xml", "data/upload_40x3_chunk2.xml"}) {
        QFile file(TALLYVOX_FINDTESTDATA(name));
        documents << (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
    }
    return documents;
}
