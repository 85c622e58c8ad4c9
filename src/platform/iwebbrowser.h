#pragma once

class QUrl;

// The user's default web browser. Main thread.
class IWebBrowser
{
public:
    virtual ~IWebBrowser() = default;
    // False when no browser could be started for the address.
    virtual bool openUrl(const QUrl &url) = 0;
};
