#include "gradebook/myqprogressdialog.h"

#include <QLabel>

MyQProgressDialog::MyQProgressDialog(QWidget *parent, Qt::WindowFlags flags)
    : QProgressDialog(parent, flags)
{
    setWindowTitle(tr("Loading"));
    setRange(0, 100);
    auto *label = new QLabel(tr("Loading student data. Please wait."), this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(true);
    setLabel(label);
    setAutoReset(false);
    setAutoClose(false);
    setMinimumDuration(0);
    reset();
}
