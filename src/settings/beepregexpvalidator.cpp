/*
 * Each edit of the line edit is checked against the pattern; a refusal beeps, shows red and starts
 * the single-shot timer, whose timeout runs the check again on what the field then holds.
 */
#include "settings/beepregexpvalidator.h"

#include "settings/inputfeedback.h"

#include <QTimer>
#include <QVariant>

BeepRegExpValidator::BeepRegExpValidator(const QRegExp &pattern, QObject *field, QObject *label, bool flag)
    : QRegExpValidator(pattern, field)
    , m_flag(flag)
    , m_field(field)
    , m_label(label)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(InputFeedback::RefusalShownMs);
    connect(m_timer, &QTimer::timeout, this, &BeepRegExpValidator::cb);
}

QValidator::State BeepRegExpValidator::validate(QString &input, int &pos) const
{
    const State state = QRegExpValidator::validate(input, pos);
    if (state == Invalid) {
        InputFeedback::beep();
        InputFeedback::showRefused(m_field, m_label);
        // Starting a running timer restarts it, so another refusal prolongs the red.
        m_timer->start();
    } else {
        InputFeedback::showAccepted(m_field, m_label);
    }
    return state;
}

void BeepRegExpValidator::cb()
{
    if (!m_field)
        return;
    QString text = m_field->property("text").toString();
    int pos = m_field->property("cursorPosition").toInt();
    // The line edit keeps refused input out, so this normally reaches the accepted branch.
    validate(text, pos);
}
