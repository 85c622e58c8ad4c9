#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The disk error box: shown when the program cannot write into the course
// folders. It only informs; the caller decides what follows. Main thread only.
class Error : public QObject
{
    Q_OBJECT
public:
    // Shows a modal critical box (through the user prompt) with the title in
    // bold, the text, the likely causes and the course folder; returns once
    // it is closed. parent is kept for the callers' sake and not used. A
    // caller that goes on afterwards passes closing = false, so the box does
    // not announce that the program closes.
    static void critical(QWidget *parent, const QString &title, const QString &text, const QString &folder,
                         bool closing = true);

    // The box's explanation with text and folder filled in one pass, so a
    // "%2" inside the text stays as it is.
    static QString informativeText(const QString &text, const QString &folder, bool closing = true);

private:
    Error() = default;
};
