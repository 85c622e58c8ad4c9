#pragma once

#include <QSpinBox>

// The significant-figures box: refuses a plus sign, a space and a zero typed
// as the first character before the spin box's own check.
class SpinBoxWithValidator : public QSpinBox
{
    Q_OBJECT
public:
    explicit SpinBoxWithValidator(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
};
