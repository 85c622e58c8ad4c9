/*
 * Handles a menu's show event with QWidget's handler, named explicitly.
 */
#include "app/menunofocus.h"

#include <QShowEvent>

MenuNoFocus::MenuNoFocus(QWidget *parent)
    : QMenu(parent)
{
}

void MenuNoFocus::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}
