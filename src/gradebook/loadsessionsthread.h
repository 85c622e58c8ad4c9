#pragma once

#include <QThread>

#include <atomic>

class clsLectures;

// Reads a course's session records off the GUI thread. It touches nothing but
// the lectures it was given, which nobody else uses until finished() arrives,
// and the keep-loading flag, which the GUI thread clears to cancel.
class LoadSessionsThread : public QThread
{
    Q_OBJECT
public:
    LoadSessionsThread(clsLectures *lectures, const std::atomic_bool *keepLoading,
                       QObject *parent = nullptr);

    // After finished(): whether every record was read.
    bool completed() const { return m_completed; }

protected:
    void run() override;

private:
    clsLectures *m_lectures;
    const std::atomic_bool *m_keepLoading;
    std::atomic_bool m_completed{false};
};
