#pragma once

class QObject;

// The reminder shown before a poll when the base is not on the default
// frequency codes. Its window implements it. Main thread only.
class IFrequencyReminder
{
public:
    virtual ~IFrequencyReminder() = default;

    // The window object; it emits messageReceived() when the instructor
    // closes it or its countdown ends. The machine forgets the reminder once
    // this object is destroyed.
    virtual QObject *reminderObject() = 0;
    // False once the instructor asked not to see it for the next questions.
    virtual bool doesAlertToBeShown() = 0;
    // 0: no countdown, the window stays until closed; otherwise it closes
    // itself after that many seconds.
    virtual void setTimer(unsigned seconds) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
};
