#pragma once

#include <QString>

class LMSIntegrator;
class QWidget;

// The LMS login the synchronisation flows ask for when automatic login does
// not apply: the login dialog of the LMS type, which may lead to the course
// selection. Implemented over the login dialogs; tests script it.
class ILmsLogin
{
public:
    virtual ~ILmsLogin() = default;

    // Runs the login of the type key ("BB", "MOODLE", "SAKAI", "CANVAS",
    // "D2L") with parent as the dialog's parent. connector is null when no LMS
    // course is stored for the current course (the instructor then only picks
    // one). When the login confirms the stored course it fills the
    // connector's connection fields and m_selectedCourseId. False for every
    // way of not logging in: Cancel, Escape, closing the window.
    virtual bool login(const QString &typeKey, LMSIntegrator *connector, QWidget *parent) = 0;
};
