#pragma once

#include <QPointer>
#include <QRegExpValidator>

class QTimer;

// Any pattern with the settings pages' feedback: a refused keystroke beeps and
// frames the field (and its label, when there is one) in red for 2 seconds.
// The validator is a child of its field. Main thread only.
class BeepRegExpValidator : public QRegExpValidator
{
    Q_OBJECT
public:
    // field: the line edit (also the parent), label: optional; both widgets.
    // flag is kept for callers and changes nothing in the validation.
    BeepRegExpValidator(const QRegExp &pattern, QObject *field, QObject *label, bool flag);

    State validate(QString &input, int &pos) const override;
    bool flag() const { return m_flag; }

public slots:
    void cb();

private:
    bool m_flag;
    QPointer<QObject> m_field;
    QPointer<QObject> m_label;
    QTimer *m_timer;
};
