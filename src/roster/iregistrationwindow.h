#pragma once

class IRegistrationCourse;
class QWidget;

// The window of the course the registration synchronisation runs on (the
// gradebook): the synchronisation's window sits over it, reads and writes its
// course, and has it reload after a run that changed registrations. Main
// thread only.
class IRegistrationWindow
{
public:
    virtual ~IRegistrationWindow() = default;

    virtual QWidget *registrationDialogParent() = 0;
    virtual IRegistrationCourse *registrationCourse() = 0;
    virtual void reloadRegistrations() = 0;
};
