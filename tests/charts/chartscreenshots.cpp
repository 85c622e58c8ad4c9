// Pictures of the results chart window for the documentation, made by
// scripts/screenshots.sh under Xvfb: a multiple-choice chart, a numeric poll
// as a histogram, short answers as bars and the correct-answer dialog.
// Usage: chartscreenshots <output folder>

#include "chartfixture.h"
#include "charts/chartcontainer.h"
#include "charts/chartwebkit.h"
#include "charts/correctanswersdialog.h"
#include "charts/webkitchartview.h"
#include "support/sanitizerbuild.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <cstdio>

namespace {

// Runs a local event loop for the given time, so that timers, page scripts and repaints go on. A
// plain sleep would freeze the page for as long as it lasted.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows the newest poll in a fresh chart window and waits for its page.
bool shoot(ChartFixture &fixture, const QString &file, const std::function<void(ChartContainer &)> &prepare = {})
{
    ChartContainer window(fixture.stack.get(), &fixture.events, fixture.settings.get(), false, false, 0, nullptr,
                          new WebKitChartView);
    // The spy is set up before the event loop runs; a signal emitted before it existed would be
    // missed and the wait would end in the timeout.
    QSignalSpy ready(window.getChart(), &ChartWebKit::readySignal);
    window.show();
    if (!ready.wait(10000 * sanitizerSlowdown())) {
        std::fprintf(stderr, "chartscreenshots: page of %s did not load\n", qPrintable(file));
        return false;
    }
    // Comes after the page is ready, so the calls made here find the page's functions. An empty
    // function tests false and is skipped.
    if (prepare)
        prepare(window);
    settle(800); // the pages animate for 300 ms
    if (!window.grab().save(file)) {
        std::fprintf(stderr, "chartscreenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("chartscreenshots: %s\n", qPrintable(file));
    return true;
}

} // namespace

// Returns 2 without an output folder, 1 if the folder cannot be made or a picture fails, otherwise
// 0. Each block builds its own fixture, so polls and settings do not carry over.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: chartscreenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.absolutePath()))
        return 1;
    // Combined with &=, which keeps an earlier failure but still evaluates the right side, so the
    // remaining pictures are made as well.
    bool ok = true;

    {
        ChartFixture fixture;
        IVoteSession *poll = fixture.startPoll(IVoteConstants::MultipleChoice);
        // Thirteen votes: A 3, B 6, C 2, D 1 and E 1.
        const QString answers = QStringLiteral("ABBCBEABDBCAB");
        for (int i = 0; i < answers.size(); ++i)
            ChartFixture::vote(poll, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), answers.mid(i, 1));
        ok &= shoot(fixture, out.filePath("chart-multiple-choice.png"));
        // The slot marks B in the poll, the second call marks its bar on the page; 1 is the id of
        // the fixture's first poll.
        ok &= shoot(fixture, out.filePath("chart-multiple-choice-correct.png"),
                    [](ChartContainer &window) { window.correctAnswerSlot("B"); window.setCorrectBin("B", 1); });
    }
    {
        ChartFixture fixture;
        // Set before the poll opens, so that the numeric poll starts as a histogram.
        fixture.settings->setChartType(false);
        fixture.settings->setNumBins(6);
        IVoteSession *poll = fixture.startPoll(IVoteConstants::Numeric);
        const QList<double> values{9.1, 9.4, 9.6, 9.7, 9.8, 9.8, 9.9, 10.0, 10.0, 10.1, 10.2, 10.3, 10.6, 11.0};
        // The number becomes text in its shortest form: 10.0 is sent as "10".
        for (int i = 0; i < values.size(); ++i)
            ChartFixture::vote(poll, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')),
                               QString::number(values.at(i)));
        ok &= shoot(fixture, out.filePath("chart-histogram.png"));
    }
    {
        ChartFixture fixture;
        IVoteSession *poll = fixture.startPoll(IVoteConstants::ShortAnswer);
        const QStringList answers{"oxygen", "oxygen", "carbon", "neon", "oxygen", "helium", "argon", "carbon",
                                  "\"O2\"", "oxygen"};
        for (int i = 0; i < answers.size(); ++i)
            ChartFixture::vote(poll, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), answers.at(i));
        ok &= shoot(fixture, out.filePath("chart-short-answer.png"));
        // Never shown; it serves as the dialog's parent and, declared earlier, is destroyed after
        // it.
        ChartContainer window(fixture.stack.get(), &fixture.events, fixture.settings.get(), false, false, 0, nullptr,
                          new WebKitChartView);
        poll->setCorrectAnswer("oxygen");
        CorrectAnswersDialog dialog(poll, &window);
        dialog.show();
        settle(300);
        ok &= dialog.grab().save(out.filePath("chart-correct-answer-dialog.png"));
        std::printf("chartscreenshots: %s\n", qPrintable(out.filePath("chart-correct-answer-dialog.png")));
    }
    return ok ? 0 : 1;
}
