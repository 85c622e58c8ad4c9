// Writes the generated records of the shared fixture course with the
// program's own writer: real polls through a real session stack, stored by
// the session processor and exporter, as a class session stores them.
//
//   makefixturecourse <folder>
//
// writes <folder>/L2601121000.xml and <folder>/L2601191000.xml. The records
// checked in under tests/support/data/fixturecourse/SessionData come from
// here; the hand-made records beside them do not. Clock times differ from
// run to run, the figures do not.
#include "foundation/workingfolder.h"
#include "session/votesessionstackexporter.h"
#include "settings/tallyvoxsettings.h"
#include "support/sessionstackfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Scoring
{
    float correct = 1.0f;  // points of a correct answer on top of any answer
    float any = 0.5f;      // points of any answer
    float participation = 2.0f;
    unsigned int requirement = 2; // at least 50% of the questions
    float cap = -1;        // none
};

bool writeSession(const QString &workFolder, const QString &target, const QString &name, const Scoring &scoring,
                  const QMap<QString, QString> &loans,
                  const std::function<void(VoteSessionStack *, VoteSessionStackProcess *)> &polls)
{
    WorkingFolder::set(workFolder);
    QDir(workFolder).mkpath(QStringLiteral("Resources"));
    QDir(workFolder).mkpath(QStringLiteral("Classes/Biology/SessionData"));
    TallyvoxSettings settings;
    settings.setCurrentCoursePath(workFolder + QStringLiteral("/Classes/Biology"));
    settings.setSessionName(name);
    settings.setPerformanceScore(scoring.correct);
    settings.setPerformanceParticipation(scoring.any);
    settings.setParticipationScore(scoring.participation);
    settings.setParticipationRequirement(scoring.requirement);
    settings.setSessionPoints(scoring.cap > 0);
    if (scoring.cap > 0)
        settings.setMaxPoints(scoring.cap);
    settings.setNumericPrecision(3);
    settings.setAlphaPrecision(16);
    settings.setChartType(true);
    FakeLoanClicker loanClicker;
    loanClicker.loans = loans;
    VoteSessionStack stack(nullptr, &settings, nullptr, nullptr);
    VoteSessionStackProcess process(&stack);
    VoteSessionStackExporter exporter(&stack, &process, &settings, &loanClicker);
    polls(&stack, &process);

    const QString written = workFolder + QStringLiteral("/Classes/Biology/SessionData/") + name
                            + QStringLiteral(".xml");
    const QString copy = target + QLatin1Char('/') + name + QStringLiteral(".xml");
    QFile::remove(copy);
    return QFile::copy(written, copy);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makefixturecourse <folder>\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(target);
    using Mode = IVoteConstants::VoteMode;

    // Session 1: two correct answers, a numeric and a short-answer poll, an
    // anonymous poll, a loaned remote and a remote nobody registered.
    QTemporaryDir first;
    const bool firstWritten = writeSession(
        first.path(), target, QStringLiteral("L2601121000"), Scoring(),
        {{QStringLiteral("0000000D"), QStringLiteral("dpark")}},
        [](VoteSessionStack *stack, VoteSessionStackProcess *process) {
            runStoredPoll(stack, process, Mode::MultipleChoice,
                          {{"0000000A", "A", 2.0}, {"0000000B", "C", 3.0}, {"0000000C", "B", 4.0},
                           {"0000000D", "C", 5.0}, {"1A2B3C4D", "E", 6.0}},
                          false, {"A", "C"});
            runStoredPoll(stack, process, Mode::Numeric,
                          {{"0000000A", "7", 2.0}, {"0000000C", "3", 3.0}, {"0000000D", "7", 4.0}}, false, {"7"});
            runStoredPoll(stack, process, Mode::ShortAnswer,
                          {{"0000000A", "Paris", 2.0}, {"0000000B", "paris", 3.0}, {"0000000C", "Lyon", 4.0}}, false,
                          {"Paris"});
            runStoredPoll(stack, process, Mode::MultipleChoice,
                          {{"0000000A", "A", 2.0}, {"0000000B", "B", 3.0}, {"0000000C", "A", 4.0}}, true, {});
        });

    // Session 2: points capped at 2.5, participation for one answer.
    QTemporaryDir second;
    Scoring capped;
    capped.participation = 1.0f;
    capped.requirement = 4; // at least one question
    capped.cap = 2.5f;
    const bool secondWritten = writeSession(
        second.path(), target, QStringLiteral("L2601191000"), capped, {},
        [](VoteSessionStack *stack, VoteSessionStackProcess *process) {
            runStoredPoll(stack, process, Mode::MultipleChoice,
                          {{"0000000A", "B", 2.0}, {"0000000B", "B", 3.0}, {"0000000C", "A", 4.0},
                           {"0000000E", "B", 5.0}},
                          false, {"B"});
            runStoredPoll(stack, process, Mode::ShortAnswer,
                          {{"0000000A", "mitochondria", 2.0}, {"0000000B", "Mitochondrion", 3.0},
                           {"0000000C", "ribosome", 4.0}},
                          false, {"Mitochondria", "mitochondrion"});
            runStoredPoll(stack, process, Mode::MultipleChoice,
                          {{"0000000A", "D", 2.0}, {"0000000E", "D", 3.0}, {"1A2B3C4D", "D", 4.0}}, false, {"D"});
        });

    if (!firstWritten || !secondWritten) {
        std::fprintf(stderr, "makefixturecourse: a record was not written\n");
        return 1;
    }
    return 0;
}
