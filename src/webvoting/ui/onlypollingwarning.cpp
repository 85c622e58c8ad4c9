/*
 * Builds a window-modal message whose title and text are set by one helper, both at construction
 * and on a language change, so that an open warning follows the language.
 */
#include "webvoting/ui/onlypollingwarning.h"

#include "ui_onlypollingwarning.h"

#include <QEvent>

OnlyPollingWarning::OnlyPollingWarning(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::OnlyPollingWarning)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowModality(Qt::WindowModal);
    retranslate();
}

OnlyPollingWarning::~OnlyPollingWarning()
{
    delete ui;
}

void OnlyPollingWarning::retranslate()
{
    setWindowTitle(tr("Close Polling"));
    ui->text->setText(tr("Please, first close session (toolbar) before editing Mobivox settings."));
}

void OnlyPollingWarning::changeEvent(QEvent* event)
{
    // Other change events pass straight to the base class.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
