/*
 * Builds the strip with two buttons that own no behaviour: a click is passed on as the matching
 * registry action's triggered() signal, and whoever listens to that action does the work. The
 * toolbar's state comes back through setPolling() and setMinimized(), while the two style switches
 * place the buttons by fixed coordinates.
 */
#include "toolbar/leftbar.h"

#include "app/actionlist.h"
#include "ui_leftbar.h"

#include <QAction>

LeftBar::LeftBar(ActionList *actions, IDesignStyle *style, TallyvoxLite *toolbar, QWidget *parent)
    : QWidget(parent), ui(new Ui::LeftBar), m_actions(actions), m_style(style), m_toolbar(toolbar)
{
    ui->setupUi(this);
    switchNormalStyle();
    applyToolTips();
    // A null registry or a missing action leaves its button unconnected, so clicking it has no
    // effect.
    QAction *minimize = actions ? actions->actions.value(ActionList::MinimizeToolbar) : nullptr;
    QAction *close = actions ? actions->actions.value(ActionList::CloseToolbar) : nullptr;
    if (minimize) {
        ui->minimizeToolButton->addAction(minimize);
        connect(ui->minimizeToolButton, SIGNAL(clicked()), minimize, SIGNAL(triggered()));
    }
    if (close) {
        ui->closeToolButton->addAction(close);
        connect(ui->closeToolButton, SIGNAL(clicked()), close, SIGNAL(triggered()));
    }
}

LeftBar::~LeftBar()
{
    delete ui;
}

void LeftBar::applyToolTips()
{
    ui->minimizeToolButton->setToolTip(ui->minimizeToolButton->isChecked() ? tr("Maximize toolbar")
                                                                           : tr("Minimize toolbar"));
    ui->closeToolButton->setToolTip(tr("Close toolbar"));
}

void LeftBar::setPolling(bool polling)
{
    // Neither closed nor minimised during a poll or a frequency reminder.
    ui->minimizeToolButton->setEnabled(!polling);
    ui->closeToolButton->setEnabled(!polling);
}

void LeftBar::setMinimized(bool minimized)
{
    // setChecked() does not emit clicked(), so showing the state here cannot trigger the minimise
    // action again. The tool tips come second because they read the checked state.
    ui->minimizeToolButton->setChecked(minimized);
    applyToolTips();
}

void LeftBar::switchNormalStyle()
{
    // The buttons are centred across the strip: 13 + 14 + 13 = 40, and in the small style 10 + 10
    // + 10 = 30.
    setFixedSize(40, 48);
    ui->closeToolButton->setFixedSize(14, 14);
    ui->closeToolButton->move(13, 6);
    ui->minimizeToolButton->setFixedSize(14, 14);
    ui->minimizeToolButton->move(13, 26);
}

void LeftBar::switchSmallStyle()
{
    setFixedSize(30, 36);
    ui->closeToolButton->setFixedSize(10, 10);
    ui->closeToolButton->move(10, 5);
    ui->minimizeToolButton->setFixedSize(10, 10);
    ui->minimizeToolButton->move(10, 21);
}

void LeftBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        applyToolTips();
    }
    QWidget::changeEvent(event);
}
