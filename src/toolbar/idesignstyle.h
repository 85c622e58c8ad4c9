#pragma once

#include <QString>

// The application's skin: the style sheets of the polling toolbar (normal and
// small), of the main window and of the loaner-remote window, loaded once and
// handed out as text. The sheets select widgets by object name and by the
// toolbar's "polling" and "minimized" properties. Main thread only.
class IDesignStyle
{
public:
    virtual ~IDesignStyle() = default;

    virtual QString getNormalStyle() const { return normalStyle; }
    virtual QString getSmallStyle() const { return smallStyle; }
    virtual QString getMainStyle() const { return mainStyle; }
    virtual QString getLoanClickerStyle() const { return loanClickerStyle; }

protected:
    QString normalStyle;
    QString smallStyle;
    QString mainStyle;
    QString loanClickerStyle;
};
