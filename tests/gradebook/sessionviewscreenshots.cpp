// Pictures of the session review window (a multiple-choice and a numeric
// question) and of its summary and scoring dialogs for the documentation,
// over a copy of the fixture course with drawn question slides. Made by
// scripts/screenshots.sh under Xvfb.
// Usage: sessionviewscreenshots <output folder>

#include "app/actionlist.h"
#include "gradebook/gradebookwindow.h"
#include "gradebook/sessionsummary.h"
#include "gradebook/sessionviewscoring.h"
#include "gradebook/sessionviewwindow.h"
#include "foundation/tallyvoxvariables.h"
#include "records/clslectures.h"
#include "settings/tallyvoxsettings.h"

#include "support/fixturecourse.h"
#include "support/screenshotfile.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTableWidget>

#include <cstdio>

namespace {

const char *const kProgram = "sessionviewscreenshots";

// A slide as the question screenshot would show it.
bool drawSlide(const QString &path, const QString &title, const QStringList &lines)
{
    // All coordinates below are pixels of this fixed 800 by 600 canvas: a title band 110 high,
    // then the text lines under it.
    QImage slide(800, 600, QImage::Format_RGB32);
    slide.fill(QColor(250, 250, 246));
    QPainter painter(&slide);
    painter.fillRect(0, 0, 800, 110, QColor(23, 151, 221));
    QFont font = painter.font();
    font.setPixelSize(48);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(40, 0, 720, 110), Qt::AlignVCenter, title);
    font.setPixelSize(34);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    // y is the text baseline, not the top of a line. Five lines, as on the first slide, land at
    // 170, 240, 310, 380 and 450 and so fit the 600 pixels. Nothing wraps, so a long line would
    // run off the right edge.
    int y = 170;
    for (const QString &line : lines) {
        painter.drawText(QPoint(60, y), line);
        y += 70;
    }
    // Painting has to end before the image is encoded, while the painter still exists in this
    // scope.
    painter.end();
    return slide.save(path, "JPG");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Exit code 2 means a wrong call, 1 that the fixture, a slide or a picture failed, and 0 that
    // every picture was written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", kProgram);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    FixtureCourse course;
    if (!course.isValid())
        return 1;
    const QString images = course.coursePath() + QStringLiteral("/Images");
    QDir().mkpath(images);
    // The question number and extension are appended to this stem, so question 2 gets
    // L2601121000_Q2.jpg. The slides are drawn before the gradebook opens the course, and the
    // first one that fails stops the rest.
    const QString base = images + QStringLiteral("/L2601121000_Q");
    if (!drawSlide(base + QStringLiteral("1.jpg"), QStringLiteral("Cell organelles"),
                   {QStringLiteral("Which of these make ATP?"), QStringLiteral("A  Mitochondria"),
                    QStringLiteral("B  Ribosomes"), QStringLiteral("C  Chloroplasts"), QStringLiteral("D  Golgi")})
        || !drawSlide(base + QStringLiteral("2.jpg"), QStringLiteral("Chromosomes"),
                      {QStringLiteral("How many chromosome pairs"), QStringLiteral("does a fruit fly have?")})
        || !drawSlide(base + QStringLiteral("3.jpg"), QStringLiteral("Geography"),
                      {QStringLiteral("Name the capital of France.")})
        || !drawSlide(base + QStringLiteral("4.jpg"), QStringLiteral("Feedback"),
                      {QStringLiteral("Was today's pace right?"), QStringLiteral("A  Yes   B  Too fast")})) {
        std::fprintf(stderr, "%s: cannot draw the slides\n", kProgram);
        return 1;
    }

    TallyvoxSettings settings;
    settings.setCurrentCoursePath(course.coursePath());
    settings.setLMS(1);
    // Declared before the store, so that it is destroyed after it: QSettings writes pending values
    // in its destructor, and the folder must still be there then.
    QTemporaryDir storeFolder;
    QSettings store(storeFolder.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("lastCourseUsed"), QString::fromLatin1(FixtureCourse::courseName));
    TallyvoxVariables variables(nullptr);
    ActionList actions(&variables, nullptr);
    // The window receives the settings, store, actions and variables as pointers. They are
    // declared above it and therefore outlive it.
    GradebookWindow gradebook(nullptr, nullptr, nullptr, &settings, nullptr, nullptr, &store, nullptr, &actions,
                              nullptr, &variables, nullptr);
    gradebook.setDisplayWin(true);
    // The click below takes its item from row 0 of the table, so the window has to be shown and
    // its table filled first.
    settle(300);
    // The program-written session: column 8 of the gradebook.
    gradebook.itemClicked(gradebook.tableWidget()->item(0, 8));
    SessionViewWindow *review = gradebook.sessionViewWindow();
    review->resize(1800, 720);
    bool written = saveScreenshot(*review, out, QStringLiteral("sessionview-multiplechoice.png"), kProgram);
    review->nextButtonClicked();
    // The save stands to the left of && so that it runs even when an earlier picture failed; the
    // other way round, one failure would skip all later pictures.
    written = saveScreenshot(*review, out, QStringLiteral("sessionview-numeric.png"), kProgram) && written;

    // Both dialogs get the lectures and index of the open review, so they show the same session as
    // the two pictures before.
    clsLectures *lectures = review->model().lectures();
    const int index = review->model().sessionIndex();
    // This dialog and the scoring one are locals declared after the gradebook, so they are
    // destroyed before it.
    SessionSummary summary(QString::fromLatin1(FixtureCourse::courseName), &settings, lectures, index, false,
                           review);
    summary.show();
    written = saveScreenshot(summary, out, QStringLiteral("sessionview-summary.png"), kProgram) && written;
    summary.hide();
    SessionViewScoring scoring(QString::fromLatin1(FixtureCourse::courseName), &settings, lectures, index, false,
                               review);
    scoring.show();
    written = saveScreenshot(scoring, out, QStringLiteral("sessionview-scoring.png"), kProgram) && written;
    scoring.hide();
    return written ? 0 : 1;
}
