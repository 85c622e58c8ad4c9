#pragma once

#include "foundation/iuserprompt.h"

#include <QList>
#include <QQueue>

// Answers message boxes from a script and records every box asked, so a test
// can check the texts. Installed for the lifetime of the object.
class ScriptedPrompt : public IUserPrompt
{
public:
    struct Asked {
        Icon icon;
        QString title;
        QString text;
        int buttons;
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    // Answers used in order; once empty, the default button (or Ok/Yes) answers.
    void enqueue(int button) { m_answers.enqueue(button); }

    int ask(Icon icon, const QString &title, const QString &text, int buttons,
            int defaultButton) override;

    const QList<Asked> &asked() const { return m_asked; }
    QStringList texts() const;
    void clear() { m_asked.clear(); }

private:
    QQueue<int> m_answers;
    QList<Asked> m_asked;
    IUserPrompt *m_previous;
};
