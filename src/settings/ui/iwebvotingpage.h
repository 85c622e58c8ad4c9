#pragma once

class QWidget;

// The web voting tab of the course settings window, built by the web voting
// subsystem. The window neither loads nor saves it. Main thread only.
class IWebVotingPage
{
public:
    virtual ~IWebVotingPage() = default;
    // The page itself, a child of the window.
    virtual QWidget *pageWidget() = 0;
    // False during a class session: editing the web voting registration is refused.
    virtual void enableModificationToServer(const bool &enable) = 0;
};
