/*
 * Grabs the screen when a poll is about to start and the chart window of the latest poll, and
 * queues each picture for writing under the poll's number in the session record. Grabbing,
 * numbering and path building happen in the calling thread; the writer's workers only encode and
 * save. A failed write comes back as a signal and ends in a fatal exit.
 */
#include "session/ui/screenshot.h"

#include "foundation/fatalexit.h"
#include "foundation/logging.h"
#include "foundation/error.h"
#include "foundation/workingfolder.h"
#include "session/ivotesession.h"
#include "session/ivotesessionstack.h"
#include "session/screenshotwriter.h"
#include "settings/tallyvoxsettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

// A writer passed in stays the caller's to delete; one made here is a child of this object and
// goes with it.
Screenshot::Screenshot(TallyvoxSettings *settings, IVoteSessionStack *stack, QObject *parent,
                       ScreenshotWriter *writer)
    : IScreenshot(parent)
    , m_settings(settings)
    , m_stack(stack)
    , m_writer(writer ? writer : new ScreenshotWriter(this))
{
    // Emitted on a pool thread, so the default connection queues it to this object's thread, where
    // a message box may be shown.
    connect(m_writer, &ScreenshotWriter::writeFailed, this, &Screenshot::reportWriteFailure);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Screenshot::waitForWrites);
}

void Screenshot::takeScreenshotOnStart(QWidget *window)
{
    if (!m_stack)
        return;
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Named as the record will number the poll about to start: a resumed
    // record's own numbers may run ahead of the poll ids.
    const unsigned int n = recordNumber(m_stack->getLastVoteSessionID() + 1);
    // Zero means the poll has no record number, so there is no file name to save under.
    if (n == 0)
        return;
    if (!screen) {
        qWarning("Screenshot::takeScreenshotOnStart(): no screen; question picture %u not taken", n);
        return;
    }
    const QRect area = screen->geometry();
    const QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (picture.isNull()) {
        qWarning("Screenshot::takeScreenshotOnStart(): the screen cannot be grabbed on the \"%s\" platform; "
                 "question picture %u not taken",
                 qPrintable(QGuiApplication::platformName()), n);
        return;
    }
    // Converted before the hand-over because a QPixmap belongs to the GUI thread, while a QImage
    // may be read by a worker.
    saveScreenshot(picture.toImage(), Question, n);
}

void Screenshot::takeScreenshotChartWindow(QWidget *window)
{
    if (!m_stack || !window)
        return;
    // No +1 here, as the poll already has its id: with last id 4, the start picture asks for poll
    // 5, and once that poll exists the chart picture asks for 5 too.
    const unsigned int n = m_stack->getLastVoteSessionID();
    if (n == 0)
        return;
    // A resumed poll keeps the chart picture it ran with: the chart window
    // now shows it rebuilt from the record.
    const IVoteSession *poll = m_stack->pointToSession(n);
    if (poll && poll->isRebuilt())
        return;
    const unsigned int number = recordNumber(n);
    if (number == 0)
        return;
    const QPixmap picture = window->grab();
    if (picture.isNull()) {
        qWarning("Screenshot::takeScreenshotChartWindow(): the chart window cannot be grabbed; chart picture %u "
                 "not taken",
                 number);
        return;
    }
    saveScreenshot(picture.toImage(), Chart, number);
}

// Folds negative results into 0, the one value callers test: -1 gives 0, 7 gives 7.
unsigned int Screenshot::recordNumber(unsigned int poll) const
{
    const int number = m_stack->recordNumber(poll);
    return number > 0 ? unsigned(number) : 0u;
}

void Screenshot::saveScreenshot(const QImage &picture, IScreenshot::ShotType kind, unsigned int n)
{
    if (!m_settings || m_settings->getCurrentCoursePath().isEmpty())
        return;
    // The path is settled before queuing, so a later change of course or session cannot redirect a
    // waiting picture. Chart number 3 of session "S" goes to Images/S_C3.jpg in the course folder.
    const QString course = WorkingFolder::resolve(m_settings->getCurrentCoursePath());
    m_writer->write(picture, ScreenshotWriter::picturePath(course, m_settings->getSessionName(), kind == Chart, n));
}

void Screenshot::waitForWrites()
{
    m_writer->waitForDone();
}

void Screenshot::reportWriteFailure(const QString &path, const QString &error)
{
    logError(QtCriticalMsg, QStringLiteral("Screenshot::saveScreenshot(): %1 not written: %2").arg(path, error));
    Error::critical(nullptr, tr("Error writing to disk"), tr("Unable to save screenshot."), path);
    fatalExit(-1);
}
