#include "toolbar/statuswidget.h"

#include "ui_statuswidget.h"

StatusWidget::StatusWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::StatusWidget)
{
    ui->setupUi(this);
    initialText = tr("Initializing");
    setStatusText(initialText);
}

StatusWidget::~StatusWidget()
{
    delete ui;
}

void StatusWidget::setStatusText(const QString &text)
{
    statusText = text;
    ui->statusLabel->setText(text);
    emit statusTextChanged();
}

void StatusWidget::applySize(const QSize &size)
{
    // Resized, not fixed: a hidden status line must not keep the minimised
    // toolbar wide through the stack it shares with the poll controls.
    resize(size);
    ui->statusLabel->resize(size);
}

void StatusWidget::switchNormalStyle()
{
    applySize(QSize(174, 48));
}

void StatusWidget::switchSmallStyle()
{
    applySize(QSize(130, 36));
}

void StatusWidget::changeEvent(QEvent *event)
{
    // The form's own text would replace the status the toolbar has set.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Its own first text follows the language; what the toolbar set is
        // set again by the toolbar.
        if (statusText == initialText) {
            initialText = tr("Initializing");
            statusText = initialText;
        }
        ui->statusLabel->setText(statusText);
    }
    QWidget::changeEvent(event);
}
