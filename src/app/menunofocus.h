#pragma once

#include <QMenu>

class QShowEvent;

// The menu class of the polling toolbar's pop-up menus (the registry's menu and
// the toolbar's own). Showing it does no more than showing a plain widget.
class MenuNoFocus : public QMenu
{
    Q_OBJECT
public:
    explicit MenuNoFocus(QWidget *parent = nullptr);

    // Kept for the toolbar; nothing reads it yet.
    bool focusTaken = false;

protected:
    void showEvent(QShowEvent *event) override;
};
