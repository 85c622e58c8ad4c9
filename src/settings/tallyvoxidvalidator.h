#pragma once

#include <QPointer>
#include <QRegExpValidator>

class QTimer;

// Accepts exactly eight hexadecimal digits forming a remote ID whose fourth
// byte is the XOR of the first three. A refused keystroke beeps and frames the
// field and its label in red for 2 seconds; an eight-digit ID with a wrong
// check byte stays in the field (Intermediate) with a beep. Main thread only.
class TallyvoxIdValidator : public QRegExpValidator
{
    Q_OBJECT
public:
    // field: the line edit, label: the label beside it; both widgets, both
    // optional and not owned.
    explicit TallyvoxIdValidator(QObject *parent = nullptr, QObject *field = nullptr,
                                 QObject *label = nullptr);

    State validate(QString &input, int &pos) const override;

    // The shared check-byte rule (tallyvoxRemoteIDValidator::checkSum).
    static bool checkSum(const QString &text);

public slots:
    // Validates the field's text again once the refusal has been shown long
    // enough, which restores the plain styles.
    void cb();

private:
    QPointer<QObject> m_field;
    QPointer<QObject> m_label;
    QTimer *m_timer;
};
