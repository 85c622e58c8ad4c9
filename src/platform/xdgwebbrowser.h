#pragma once

#include "platform/iwebbrowser.h"

// Opens addresses with the desktop's default browser through xdg-open.
class XdgWebBrowser : public IWebBrowser
{
public:
    bool openUrl(const QUrl &url) override;

    // The one process-wide instance, for callers built without a browser.
    static IWebBrowser *instance();
};
