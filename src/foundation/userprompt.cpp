/*
 * Routes questions to whichever prompt is installed, or to a logging one that answers by itself,
 * so callers need no null check. The calls of UserPrompt that ask something go through askWith()
 * to instance(), which gives the watching wrapper while a watcher is set; the wrapper reports the
 * box and then passes it on.
 */
#include "foundation/iuserprompt.h"

#include <QAtomicPointer>
#include <QDebug>

namespace {

// Answers without showing anything: used where no interface exists (core tests).
class LoggingPrompt : public IUserPrompt
{
public:
    int ask(Icon icon, const QString &title, const QString &text, int buttons,
            int defaultButton) override
    {
        qDebug() << "prompt" << int(icon) << title << text;
        if (defaultButton != NoButton)
            return defaultButton;
        // Without a default the first offered of Ok, Yes, Cancel and No wins: Yes | No gives Yes.
        // A mask with none of the four gives NoButton.
        for (int b : {int(Ok), int(Yes), int(Cancel), int(No)})
            if (buttons & b)
                return b;
        return NoButton;
    }
};

LoggingPrompt loggingPrompt;
QAtomicPointer<IUserPrompt> current(nullptr);
std::function<void(const IUserPrompt::Box &)> watcher;

IUserPrompt *installed()
{
    // The acquire pairs with the ordered exchange in setInstance(), so a prompt built on one
    // thread is seen complete on another.
    IUserPrompt *prompt = current.loadAcquire();
    return prompt ? prompt : &loggingPrompt;
}

// Shows the watcher each box, then hands it to the installed prompt, whichever
// that is when the box is asked for.
class WatchedPrompt : public IUserPrompt
{
public:
    int ask(Icon icon, const QString &title, const QString &text, int buttons,
            int defaultButton) override
    {
        Box box;
        box.icon = icon;
        box.title = title;
        box.text = text;
        // The buttons mask is not copied into the box: for a plain ask() the watcher learns only
        // the default button.
        box.defaultButton = defaultButton;
        watcher(box);
        return installed()->ask(icon, title, text, buttons, defaultButton);
    }

    int askBox(const Box &box) override
    {
        watcher(box);
        return installed()->askBox(box);
    }
};

WatchedPrompt watchedPrompt;

int askWith(IUserPrompt::Icon icon, const QString &title, const QString &text, int buttons,
            int defaultButton)
{
    return UserPrompt::instance()->ask(icon, title, text, buttons, defaultButton);
}

} // namespace

// Fallback for a prompt that does not override it: the box is folded into a plain ask(). Values
// are joined as bits, so they must be distinct standard buttons to be told apart in the answer;
// button texts, roles, parent and sheet flag are not passed on.
int IUserPrompt::askBox(const Box &box)
{
    QString text = box.text;
    if (!box.informativeText.isEmpty())
        text += QStringLiteral("\n\n") + box.informativeText;
    int buttons = NoButton;
    for (const BoxButton &button : box.buttons)
        buttons |= button.value;
    if (buttons == NoButton)
        buttons = Ok;
    return ask(box.icon, box.title, text, buttons, box.defaultButton);
}

IUserPrompt *UserPrompt::instance()
{
    // Ask for the instance anew each time: a kept pointer to the wrapper would call an empty
    // watcher, which throws, once watching has ended.
    return watcher ? &watchedPrompt : installed();
}

void UserPrompt::setWatcher(std::function<void(const IUserPrompt::Box &)> boxWatcher)
{
    // An empty function ends the watching. No lock guards the watcher, so set it while no other
    // thread is asking.
    watcher = std::move(boxWatcher);
}

IUserPrompt *UserPrompt::setInstance(IUserPrompt *prompt)
{
    // Returns the earlier prompt, null if the logging one was in use; passing that back restores
    // it. Nothing here deletes a prompt, so it must outlive its installation.
    return current.fetchAndStoreOrdered(prompt);
}

int UserPrompt::information(const QString &title, const QString &text, int buttons, int defaultButton)
{
    return askWith(IUserPrompt::Information, title, text, buttons, defaultButton);
}

int UserPrompt::warning(const QString &title, const QString &text, int buttons, int defaultButton)
{
    return askWith(IUserPrompt::Warning, title, text, buttons, defaultButton);
}

int UserPrompt::critical(const QString &title, const QString &text, int buttons, int defaultButton)
{
    return askWith(IUserPrompt::Critical, title, text, buttons, defaultButton);
}

int UserPrompt::question(const QString &title, const QString &text, int buttons, int defaultButton)
{
    return askWith(IUserPrompt::Question, title, text, buttons, defaultButton);
}
