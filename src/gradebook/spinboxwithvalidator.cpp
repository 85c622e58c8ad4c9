/*
 * Filters the typed text before QSpinBox makes its own check.
 */
#include "gradebook/spinboxwithvalidator.h"

SpinBoxWithValidator::SpinBoxWithValidator(QWidget *parent)
    : QSpinBox(parent)
{
}

QValidator::State SpinBoxWithValidator::validate(QString &input, int &pos) const
{
    if (input.contains(QLatin1Char('+')) || input.contains(QLatin1Char(' ')))
        return QValidator::Invalid;
    // Typing 0 in front of 5 gives "05" with the cursor at 1, which is refused.
    if (pos == 1 && input.startsWith(QLatin1Char('0')))
        return QValidator::Invalid;
    return QSpinBox::validate(input, pos);
}
