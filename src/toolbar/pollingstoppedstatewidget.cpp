/*
 * Shows one centred label and remembers in m_ownText the text it last chose itself. Comparing the
 * label with that copy tells whether a caller has replaced the text.
 */
#include "toolbar/pollingstoppedstatewidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

// Members are initialised in declaration order, so m_ownText must stay declared before m_label,
// which is built from it.
PollingStoppedStateWidget::PollingStoppedStateWidget(QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout), m_ownText(tr("Polling stopped")), m_label(new QLabel(m_ownText))
{
    hide();
    setLayout(m_layout);
    m_layout->addWidget(m_label, 0, Qt::AlignCenter);
    m_label->setObjectName(QStringLiteral("statusStoppedLabel"));
    m_label->setAlignment(Qt::AlignCenter);
}

void PollingStoppedStateWidget::changeEvent(QEvent *event)
{
    // Only the page's own text follows; one set from outside is its setter's.
    if (event->type() == QEvent::LanguageChange && m_label->text() == m_ownText) {
        m_ownText = tr("Polling stopped");
        m_label->setText(m_ownText);
    }
    QWidget::changeEvent(event);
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
    // Drops a text set from outside, so later language changes are followed again.
    m_ownText = tr("Polling stopped");
    m_label->setText(m_ownText);
}
