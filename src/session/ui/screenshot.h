#pragma once

#include "session/iscreenshot.h"

#include <QImage>
#include <QString>

class IVoteSessionStack;
class ScreenshotWriter;
class TallyvoxSettings;

// Takes the question and chart pictures of each poll into the course's
// "Images" folder, named <session>_Q<n>.jpg and <session>_C<n>.jpg, n the
// number the session record gives the poll's question (the stack's
// recordNumber), where the review looks for them.
//
// The grab, the poll number and the file's path are all taken on the main
// thread at the moment of the call, so a session name renewed right after
// the last chart picture never renames it; a worker only encodes and writes.
// Pictures still being written when the application quits are finished
// first. Where the screen cannot be grabbed (no display, the offscreen
// platform) nothing is written and the fact is logged.
class Screenshot : public IScreenshot
{
    Q_OBJECT
public:
    // writer: null makes one of its own. None of the pointers is owned.
    Screenshot(TallyvoxSettings *settings, IVoteSessionStack *stack, QObject *parent = nullptr,
               ScreenshotWriter *writer = nullptr);

    // Queues one picture of the record's question n under the current
    // course and session; nothing without a course. Main thread.
    void saveScreenshot(const QImage &picture, IScreenshot::ShotType kind, unsigned int n);
    // Returns once every queued picture is on disk (or has failed).
    void waitForWrites();

public slots:
    void takeScreenshotOnStart(QWidget *window) override;
    void takeScreenshotChartWindow(QWidget *window) override;

private slots:
    // A picture that could not be written: the disk error box, then the end
    // of the process.
    void reportWriteFailure(const QString &path, const QString &error);

private:
    // The record's number for poll id poll; 0 for none.
    unsigned int recordNumber(unsigned int poll) const;

    TallyvoxSettings *const m_settings;
    IVoteSessionStack *const m_stack;
    ScreenshotWriter *m_writer;
};
