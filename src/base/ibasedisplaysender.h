#pragma once

#include <QString>

// Sends a line of text to the display of every base; the controller does it.
// Main thread only.
class IBaseDisplaySender
{
public:
    virtual ~IBaseDisplaySender() = default;

    // line 1 is the upper line, 2 the lower one.
    virtual void sendInfoToBases(const QString &text, const int &line) = 0;
};
