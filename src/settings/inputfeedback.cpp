/*
 * Feedback is written through the widgets' style sheet property, and the beep is one replaceable
 * callback shared by the whole program.
 */
#include "settings/inputfeedback.h"

#include <QObject>
#include <QVariant>

namespace InputFeedback {

const char *const RefusedFieldStyle = "border: 2px solid red";
const char *const RefusedLabelStyle = "color: red";
const char *const AcceptedLabelStyle = "color: black";

namespace {
// Built on first use, so it is ready even for a caller running during static initialization.
Beeper &beeper()
{
    static Beeper instance;
    return instance;
}
} // namespace

Beeper setBeeper(Beeper next)
{
    Beeper previous = beeper();
    beeper() = std::move(next);
    return previous;
}

bool hasBeeper()
{
    return bool(beeper());
}

void beep()
{
    // Calling an empty std::function throws, so without an installed beeper nothing happens.
    if (beeper())
        beeper()();
}

void setStyleSheet(QObject *widget, const QString &styleSheet)
{
    if (widget)
        widget->setProperty("styleSheet", styleSheet);
}

void showRefused(QObject *field, QObject *label)
{
    setStyleSheet(field, QString::fromLatin1(RefusedFieldStyle));
    setStyleSheet(label, QString::fromLatin1(RefusedLabelStyle));
}

void showAccepted(QObject *field, QObject *label)
{
    setStyleSheet(field, QString());
    setStyleSheet(label, QString::fromLatin1(AcceptedLabelStyle));
}

} // namespace InputFeedback
