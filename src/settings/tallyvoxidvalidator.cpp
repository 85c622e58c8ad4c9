/*
 * Judges a typed remote ID in two steps, first the hexadecimal pattern and then the check byte
 * once all eight digits are there. For example 01020407 passes, since 01 xor 02 xor 04 is 07. A
 * refusal starts a single-shot timer that validates the field again.
 */
#include "settings/tallyvoxidvalidator.h"

#include "registration/tallyvoxremoteidvalidator.h"
#include "settings/inputfeedback.h"

#include <QTimer>
#include <QVariant>

TallyvoxIdValidator::TallyvoxIdValidator(QObject *parent, QObject *field, QObject *label)
    : QRegExpValidator(QRegExp(QStringLiteral("[0-9A-Fa-f]{8,8}"), Qt::CaseSensitive), parent)
    , m_field(field)
    , m_label(label)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(InputFeedback::RefusalShownMs);
    connect(m_timer, &QTimer::timeout, this, &TallyvoxIdValidator::cb);
}

bool TallyvoxIdValidator::checkSum(const QString &text)
{
    return tallyvoxRemoteIDValidator::checkSum(text);
}

QValidator::State TallyvoxIdValidator::validate(QString &input, int &pos) const
{
    const State state = QRegExpValidator::validate(input, pos);
    if (state == Acceptable) {
        if (!checkSum(input)) {
            InputFeedback::beep();
            // Intermediate rather than Invalid, because a line edit would reject the last digit
            // and the user could not go back to correct an earlier one.
            return Intermediate;
        }
        InputFeedback::showAccepted(m_field, m_label);
        return Acceptable;
    }
    if (state == Intermediate) {
        InputFeedback::showAccepted(m_field, m_label);
        // Fewer than eight digits so far: the styles return to plain without waiting for the
        // timer.
        return Intermediate;
    }
    InputFeedback::beep();
    InputFeedback::showRefused(m_field, m_label);
    m_timer->start();
    return Invalid;
}

void TallyvoxIdValidator::cb()
{
    if (!m_field)
        return;
    QString text = m_field->property("text").toString();
    int pos = m_field->property("cursorPosition").toInt();
    validate(text, pos);
}
