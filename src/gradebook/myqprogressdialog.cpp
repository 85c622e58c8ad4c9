/*
 * Sets up a progress dialog that stays open at 100 percent and renews its texts whenever the
 * interface language changes.
 */
#include "gradebook/myqprogressdialog.h"

#include <QEvent>
#include <QLabel>

MyQProgressDialog::MyQProgressDialog(QWidget *parent, Qt::WindowFlags flags)
    : QProgressDialog(parent, flags)
{
    setRange(0, 100);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setWordWrap(true);
    setLabel(m_label);
    retranslate();
    setAutoReset(false);
    setAutoClose(false);
    setMinimumDuration(0);
    // Stops the timer QProgressDialog starts for itself, which would otherwise pop the dialog up
    // without being asked.
    reset();
}

void MyQProgressDialog::retranslate()
{
    setWindowTitle(tr("Loading"));
    m_label->setText(tr("Loading student data. Please wait."));
}

// Built with the gradebook, maybe before the language is chosen.
void MyQProgressDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QProgressDialog::changeEvent(event);
}
