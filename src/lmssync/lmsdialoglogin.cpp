/*
 * Runs the login dialog that fits the LMS type and turns the state it leaves behind into a yes or
 * no. login picks the dialog class and runDialog does the rest, so a dialog used here must take
 * the same constructor arguments and expose m_bCancelled.
 */
#include "lmssync/lmsdialoglogin.h"

#include "lms/lmsintegrator.h"
#include "lmssync/lmslogin.h"
#include "lmssync/lmslogincanvas.h"
#include "lmssync/lmslogind2l.h"

namespace {

template <class Dialog>
bool runDialog(TallyvoxSettings *settings, TallyvoxVariables *variables, LMSIntegrator *connector,
               QWidget *parent)
{
    Dialog dialog(settings, variables, connector, parent);
    dialog.exec();
    // The connector must come in without a course id: one that already carries an id would count
    // as a success here.
    return !dialog.m_bCancelled && connector && !connector->m_selectedCourseId.trimmed().isEmpty();
}

} // namespace

LmsDialogLogin::LmsDialogLogin(TallyvoxSettings *settings, TallyvoxVariables *variables)
    : m_settings(settings)
    , m_variables(variables)
{
}

bool LmsDialogLogin::login(const QString &typeKey, LMSIntegrator *connector, QWidget *parent)
{
    const QString key = typeKey.trimmed().toUpper();
    if (key == QLatin1String("BB") || key == QLatin1String("MOODLE") || key == QLatin1String("SAKAI"))
        return runDialog<LMSLogin>(m_settings, m_variables, connector, parent);
    if (key == QLatin1String("CANVAS"))
        return runDialog<LmsLoginCanvas>(m_settings, m_variables, connector, parent);
    if (key == QLatin1String("D2L"))
        return runDialog<LmsLoginD2L>(m_settings, m_variables, connector, parent);
    return false;
}
