#pragma once

// A generated course written with the program's own record writer in a
// temporary working folder: by default the benchmarks' long course of 45
// session records of 20 polls x 500 remotes. Remote r skips a poll now and
// then and, with a loan source, votes as a loaner where it says so.
#include "foundation/workingfolder.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "registration/iloanclicker.h"
#include "settings/tallyvoxsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace GeneratedCourse {

// The ID of remote r of the course, as the records write it.
inline QString remoteId(int r)
{
    return QStringLiteral("%1").arg(0x10000000 + r * 7, 8, 16).toUpper();
}

const int kRecords = 45;
const int kPolls = 20;
const int kRemotes = 500;

// The course, written once with the program's writer.
struct Course
{
    QTemporaryDir folder;
    QString coursePath;
    QStringList files;
    qint64 bytes = 0;

    // beforeRecord (may be empty) runs before each record is written, so a
    // loan source can lend differently per session.
    explicit Course(int records = kRecords, int polls = kPolls, int remotes = kRemotes,
                    ILoanClicker *loans = nullptr, std::function<void(int)> beforeRecord = {},
                    int absentEvery = 0)
    {
        WorkingFolder::set(folder.path());
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        coursePath = folder.filePath(QStringLiteral("Classes/Bench"));
        QDir().mkpath(coursePath + QStringLiteral("/SessionData"));
        TallyvoxSettings settings;
        settings.setCurrentCoursePath(coursePath);
        VoteSessionStack stack(nullptr, &settings, nullptr, nullptr);
        VoteSessionStackProcess process(&stack);
        VoteSessionStackExporter exporter(&stack, &process, &settings, loans);
        exporter.performanceScore = 1.0f;
        exporter.performanceParticipation = 0.5f;
        exporter.participationScore = 2.0f;
        exporter.maxPoints = -1.0f;
        for (int record = 0; record < records; ++record) {
            if (beforeRecord)
                beforeRecord(record);
            fill(stack, process, record, polls, remotes, absentEvery);
            const QString path = coursePath + QStringLiteral("/SessionData/L26%1%2%3.xml")
                                                  .arg(1 + record / 28, 2, 10, QLatin1Char('0'))
                                                  .arg(1 + record % 28, 2, 10, QLatin1Char('0'))
                                                  .arg(QStringLiteral("1000"));
            if (!exporter.exportDataToXML(path))
                qFatal("a record of the course was not written");
            QFile::remove(VoteSessionStackExporter::copyPathFor(path));
            files << path;
            bytes += QFileInfo(path).size();
        }
    }

    // The processing data of one class session: multiple choice, numeric and
    // short-answer polls in turn, answers shifting from record to record.
    static void fill(VoteSessionStack &stack, VoteSessionStackProcess &process, int seed, int polls, int remoteCount,
                     int absentEvery = 0)
    {
        static const char *const words[] = {"Paris", "paris", "Lyon", "Rome", "Madrid", "Berlin", "yes, no", "42"};
        process.questions.clear();
        process.remoteAnswers.clear();
        process.answerCounts.clear();
        for (int n = 1; n <= polls; ++n) {
            QuestionRecord question;
            const int kind = n % 3;
            question.voteModeInitials = kind == 0 ? QStringLiteral("MC") : kind == 1 ? QStringLiteral("NU")
                                                                                     : QStringLiteral("AN");
            question.precision = 16;
            question.correctAnswers = kind == 0 ? QStringLiteral("B") : kind == 1 ? QStringLiteral("7")
                                                                                  : QStringLiteral("Paris");
            question.startTime = QStringLiteral("10:%1:00").arg(n, 2, 10, QLatin1Char('0'));
            question.stopTime = QStringLiteral("10:%1:45").arg(n, 2, 10, QLatin1Char('0'));
            process.questions.insert(unsigned(n), question);
            QMap<QString, RemoteAnswerRecord> remotes;
            QMap<QString, int> counts;
            for (int r = 0; r < remoteCount; ++r) {
                if ((r + n + seed) % 11 == 0)
                    continue; // some remotes skip a poll
                if (absentEvery > 0 && (r * 3 + seed) % absentEvery == 0)
                    continue; // and some a whole session
                RemoteAnswerRecord answer;
                answer.remoteId = remoteId(r);
                QString text;
                if (kind == 0)
                    text = QString(QChar('A' + (r + n + seed) % 5));
                else if (kind == 1)
                    text = QString::number((r * 13 + n + seed) % 97);
                else
                    text = QLatin1String(words[(r + n + seed) % 8]);
                answer.finalAnswer = answer.countedAnswer = answer.firstAnswer = text;
                answer.attempts = 1 + r % 3;
                answer.firstAnswerTime = 1.25f + float(r % 40);
                answer.finalAnswerTime = answer.firstAnswerTime + float(r % 5);
                remotes.insert(answer.remoteId, answer);
                ++counts[text];
                ++stack.remoteTally[answer.remoteId];
                ++stack.answerTally[text];
                ++stack.countedAnswerTally[text];
            }
            process.remoteAnswers.insert(unsigned(n), remotes);
            process.answerCounts.insert(unsigned(n), counts);
        }
        process.storedQuestions = process.currentQuestion = polls;
    }
};

inline Course &course()
{
    static Course instance;
    return instance;
}

} // namespace GeneratedCourse
