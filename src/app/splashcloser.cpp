/*
 * Filters the events of the whole application until a top-level window other than the splash
 * receives its Show event, then closes the splash and retires. It only observes: each path returns
 * false, so the event still reaches its widget.
 */
#include "app/splashcloser.h"

#include <QApplication>
#include <QEvent>
#include <QSplashScreen>
#include <QWidget>

SplashCloser::SplashCloser(QSplashScreen *splash)
    : m_splash(splash)
{
    qApp->installEventFilter(this);
}

SplashCloser::~SplashCloser()
{
    qApp->removeEventFilter(this);
}

bool SplashCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow() || widget == m_splash)
        return false;
    // Menus, tool tips and the like are not windows the user waits for.
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        break;
    default:
        return false;
    }
    if (m_splash)
        m_splash->close();
    // Removed here because deleteLater() acts only once control returns to the event loop; a
    // second window shown before then would run this again.
    qApp->removeEventFilter(this);
    deleteLater();
    return false;
}
