#pragma once

#include "lmssync/ilmslogin.h"

class TallyvoxSettings;
class TallyvoxVariables;

// The synchronisation flows' login over the login dialogs: the plug-in login
// for "BB", "MOODLE" and "SAKAI", the token login for "CANVAS", the browser
// sign-in for "D2L". Main thread only.
class LmsDialogLogin : public ILmsLogin
{
public:
    // Neither pointer is owned.
    LmsDialogLogin(TallyvoxSettings *settings, TallyvoxVariables *variables);

    // The dialogs end with close() whatever happened, so success is read from
    // the connector: only a login that confirmed the stored course has filled
    // its course id. Cancel, Escape and a picked or missing course are false.
    bool login(const QString &typeKey, LMSIntegrator *connector, QWidget *parent) override;

private:
    TallyvoxSettings *m_settings;
    TallyvoxVariables *m_variables;
};
