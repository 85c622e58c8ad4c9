#pragma once

class QWidget;

// The "Gradebook" tab of the course settings window (LMS type, LMS course and
// registration server), built by the LMS synchronisation subsystem. Main
// thread only.
class IGradebookPage
{
public:
    virtual ~IGradebookPage() = default;
    // The page itself, a child of the window.
    virtual QWidget *pageWidget() = 0;
    virtual void retrieveSettings() = 0;
    // False: the page refuses and nothing more may be saved.
    virtual bool saveSettings() = 0;
    // Matches the roster manager to the course's LMS type.
    virtual void updateLMSModel() = 0;
};
