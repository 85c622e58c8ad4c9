#pragma once

#include <QString>

class QWidget;

// Credentials sent to an http:// LMS address cross the network unencrypted
// (the Canvas token, the plug-in password, the single sign-on keys). Before
// the first login to such an address the instructor is warned and may stop;
// an accepted address is not asked about again until the program ends.
// Main thread only.
namespace PlainHttpWarning {

// True for an address whose scheme is http (in any letter case).
bool isPlainHttp(const QString &lmsUrl);

// Whether credentials may go to lmsUrl now: true at once for any address but
// plain http:// or one accepted before in this run; otherwise asks through
// the process's prompt, stopping being the default, and remembers a yes for
// the server (scheme, host and port). parent: the box's parent, may be null.
bool mayConnect(const QString &lmsUrl, QWidget *parent);

// Takes the server of lmsUrl as accepted without asking.
void accept(const QString &lmsUrl);
// Forgets every accepted server, as at start.
void forgetAccepted();

} // namespace PlainHttpWarning
