/*
 * Swaps in a handler that stores exit codes, and puts the previous one back on destruction.
 */
#pragma once

#include "foundation/fatalexit.h"

#include <QList>

// Records fatal exits instead of ending the test process.
class FatalExitCatcher
{
public:
    FatalExitCatcher()
        : m_previous(setFatalExitHandler([this](int code) { m_codes.append(code); }))
    {
    }
    // The handler captures this, so it must be removed before the object goes; nested catchers
    // must end in reverse order.
    ~FatalExitCatcher() { setFatalExitHandler(m_previous); }

    const QList<int> &codes() const { return m_codes; }
    bool fired() const { return !m_codes.isEmpty(); }

private:
    // Declared before m_previous, so the list exists by the time the handler is installed.
    QList<int> m_codes;
    FatalExitHandler m_previous;
};
