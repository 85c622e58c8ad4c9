#include "toolbar/pollingstoppedstatewidget.h"

#include <QHBoxLayout>
#include <QLabel>

PollingStoppedStateWidget::PollingStoppedStateWidget(QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout), m_label(new QLabel(tr("Polling stopped")))
{
    hide();
    setLayout(m_layout);
    m_layout->addWidget(m_label, 0, Qt::AlignCenter);
    m_label->setObjectName(QStringLiteral("statusStoppedLabel"));
    m_label->setAlignment(Qt::AlignCenter);
}

QString PollingStoppedStateWidget::getStatusStoppedLabel() const
{
    return m_label->text();
}

void PollingStoppedStateWidget::setStatusStoppedLabel(const QString &text)
{
    m_label->setText(text);
}

void PollingStoppedStateWidget::refreshUiOnStopVotes()
{
    hide();
    m_label->setText(tr("Polling stopped"));
}
