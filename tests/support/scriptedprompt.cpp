/*
 * Answers each message box at once, from the queue first, then from the box's own buttons.
 */
#include "support/scriptedprompt.h"

#include <QStringList>

ScriptedPrompt::ScriptedPrompt()
    : m_previous(UserPrompt::setInstance(this))
{
}

ScriptedPrompt::~ScriptedPrompt()
{
    // Nested prompts must end in reverse order, or a destroyed one is put back.
    UserPrompt::setInstance(m_previous);
}

int ScriptedPrompt::ask(Icon icon, const QString &title, const QString &text, int buttons,
                        int defaultButton)
{
    m_asked.append({icon, title, text, buttons});
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    if (defaultButton != NoButton)
        return defaultButton;
    // With both buttons and no default, Ok wins.
    for (int b : {int(Ok), int(Yes)})
        if (buttons & b)
            return b;
    return NoButton;
}

QStringList ScriptedPrompt::texts() const
{
    QStringList result;
    for (const Asked &a : m_asked)
        result << a.text;
    return result;
}
