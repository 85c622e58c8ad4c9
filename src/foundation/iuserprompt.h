#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Message boxes go through this interface so that tests can answer them.
// Button values equal QMessageBox::StandardButton, so the widget implementation
// converts by a cast and callers may compare with either.
class IUserPrompt
{
public:
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };
    enum Button {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Save = 0x00000800,
        Open = 0x00002000,
        Yes = 0x00004000,
        No = 0x00010000,
        Abort = 0x00040000,
        Retry = 0x00080000,
        Ignore = 0x00100000,
        Close = 0x00200000,
        Cancel = 0x00400000,
        Discard = 0x00800000,
    };

    virtual ~IUserPrompt() = default;

    // Shows a modal box and returns the button pressed (defaultButton when the
    // box is dismissed). Called on the main thread only.
    virtual int ask(Icon icon, const QString &title, const QString &text,
                    int buttons = Ok, int defaultButton = NoButton) = 0;

    // A box with an informative text and buttons of its own. Each button
    // answers with its value, one of the Button values above, so a script can
    // answer it like a standard box.
    enum ButtonRole { AcceptRole = 0, RejectRole = 1, ActionRole = 3 };
    struct BoxButton {
        QString text;
        int role = AcceptRole;
        int value = Ok;
    };
    struct Box {
        Icon icon = Warning;
        QString title;
        QString text;
        QString informativeText;
        QList<BoxButton> buttons; // none: a single Ok
        int defaultButton = NoButton;
        QWidget *parent = nullptr; // null: no parent
        bool sheet = false;        // Qt::Sheet window flag
    };
    // Answers the value of the button pressed, NoButton when the box was
    // closed without one. This default shows the box through ask(), the
    // informative text after a blank line.
    virtual int askBox(const Box &box);
};

// The process's prompt. main installs the message-box one; without one, boxes
// are logged and answered with their default button (or the first of Ok, Yes).
namespace UserPrompt {
IUserPrompt *instance();
// Returns the previous prompt; not owned.
IUserPrompt *setInstance(IUserPrompt *prompt);

// Something that reads every box the program asks for, before the prompt
// answers it (a check of the texts a person would read); none by default.
// Set on the main thread while no box is open.
void setWatcher(std::function<void(const IUserPrompt::Box &)> watcher);

int information(const QString &title, const QString &text, int buttons = IUserPrompt::Ok,
                int defaultButton = IUserPrompt::NoButton);
int warning(const QString &title, const QString &text, int buttons = IUserPrompt::Ok,
            int defaultButton = IUserPrompt::NoButton);
int critical(const QString &title, const QString &text, int buttons = IUserPrompt::Ok,
             int defaultButton = IUserPrompt::NoButton);
int question(const QString &title, const QString &text,
             int buttons = IUserPrompt::Yes | IUserPrompt::No,
             int defaultButton = IUserPrompt::NoButton);
} // namespace UserPrompt
