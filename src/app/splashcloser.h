#pragma once

#include <QObject>
#include <QPointer>

class QSplashScreen;

// Closes the start-up splash picture as soon as the first other window of the
// application is shown, whichever window that is, and then removes itself.
// Nothing waits for a window that may never be shown. Main thread.
class SplashCloser : public QObject
{
    Q_OBJECT
public:
    // Watches every widget of the application; deletes itself once the
    // splash is closed (or gone).
    explicit SplashCloser(QSplashScreen *splash);
    ~SplashCloser() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QSplashScreen> m_splash;
};
