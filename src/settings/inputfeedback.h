#pragma once

#include <QString>

#include <functional>

class QObject;

// The settings pages' feedback on typed input: a beep, a red frame on the field
// and a red label for a refused keystroke; a plain field and a black label for
// accepted input. Fields and labels are widgets reached through their
// "styleSheet" property, so the validators need no widget header. Main thread
// only.
namespace InputFeedback {

extern const char *const RefusedFieldStyle; // "border: 2px solid red"
extern const char *const RefusedLabelStyle; // "color: red"
extern const char *const AcceptedLabelStyle; // "color: black"
// How long a refusal stays shown.
const int RefusalShownMs = 2000;

using Beeper = std::function<void()>;
// Installs the sound of a refusal (the widget layer installs the system beep;
// tests count). Returns the previous one.
Beeper setBeeper(Beeper beeper);
bool hasBeeper();
void beep();

// Either pointer may be null.
void showRefused(QObject *field, QObject *label);
void showAccepted(QObject *field, QObject *label);
void setStyleSheet(QObject *widget, const QString &styleSheet);

} // namespace InputFeedback
