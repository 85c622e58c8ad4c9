/*
 * Shows a plain notice dialog and, apart from it, keeps a map of loans for the running class
 * session. A resume hands in the loans and sets a flag; the next session start uses that flag up,
 * keeping the map once and clearing it at the start after that.
 */
#include "registration/loanclicker.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

LoanClicker::LoanClicker(TallyvoxSettings *settings, Controller *controller,
                         CaptureBaseCodeModel *captureModel, VoteEventsQt *voteEvents,
                         IDesignStyle *style, TallyvoxLite *toolbar, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Loaner Remotes"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Lending remotes is not available in this version."), this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void LoanClicker::displayLoanClicker()
{
    show();
    // show() alone does not bring an already open dialog in front of other windows.
    raise();
}

void LoanClicker::clearRemoteIDTemporaryRegistrationIfNewSession()
{
    if (!m_resume)
        m_sessionLoans.clear();
    m_resume = false;
}

void LoanClicker::setToolBarShownState(bool shown)
{
    m_toolBarShown = shown;
}

bool LoanClicker::getRemoteIDTemporaryRegistered(const QString &remoteId, QString &name) const
{
    name.clear();
    const auto it = m_sessionLoans.constFind(remoteId);
    if (it == m_sessionLoans.constEnd())
        return false;
    name = it.value();
    return true;
}

void LoanClicker::setResumeSessionFlag(bool resume, const QMap<QString, QString> &loans)
{
    m_resume = resume;
    // Without a resume the present loans stay until the next session start clears them, so loans
    // passed along with false are ignored.
    if (resume)
        m_sessionLoans = loans;
}
