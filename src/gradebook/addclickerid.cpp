/*
 * Asks for one clicker ID and closes with success only when that ID is accepted. accept() runs
 * isClickerIDGood(), which has ClickerIdEntry judge the text with the help of two lookups in the
 * StudentDetails. An accepted ID is handed to that object at once; a refused one brings up a
 * message and leaves the dialog open for correction.
 */
#include "gradebook/addclickerid.h"

#include "gradebook/clickeridentry.h"
#include "gradebook/sheetprompt.h"
#include "gradebook/studentdetails.h"
#include "ui_addclickerid.h"

#include <QRegExpValidator>

AddClickerID::AddClickerID(StudentDetails *details)
    : QDialog(details)
    , ui(new Ui::AddClickerID)
    , m_details(details)
{
    ui->setupUi(this);
    // Keeps out other characters and a 13th digit while typing, but text that is still too short
    // can stand in the field, so accept() needs its own verdict.
    ui->clickerID->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9A-Fa-f]{8,12}"), Qt::CaseSensitive), ui->clickerID));
}

AddClickerID::~AddClickerID()
{
    delete ui;
}

QString AddClickerID::getClickerID() const
{
    // Upper case makes "ab12cd34" and "AB12CD34" one ID for the lookups and the list.
    return ui->clickerID->text().toUpper();
}

void AddClickerID::accept()
{
    if (isClickerIDGood())
        QDialog::accept();
}

bool AddClickerID::isClickerIDGood()
{
    const QString id = getClickerID();
    // Without a StudentDetails both lookups answer false: no ID is then reported to judge() as
    // taken, and an accepted one is added nowhere.
    const auto assigned = [this](const QString &candidate) {
        return m_details && m_details->ifClickerIDAssingedToStudent(candidate);
    };
    const auto webRegistered = [this](const QString &candidate) {
        return m_details && m_details->getRegisteredForWebClickerId(candidate);
    };
    switch (ClickerIdEntry::judge(id, assigned, webRegistered)) {
    case ClickerIdEntry::Verdict::Accepted:
        // The check has an effect when it succeeds, so do not call it merely to ask whether the
        // entry is valid.
        if (m_details)
            m_details->addClickerIdToListWidget(id);
        return true;
    case ClickerIdEntry::Verdict::DuplicateRemote:
        duplicateEntryMessageBox(QStringLiteral("RemoteID"));
        return false;
    case ClickerIdEntry::Verdict::DuplicateWebId:
        duplicateEntryMessageBox(QStringLiteral("MobivoxID"));
        return false;
    case ClickerIdEntry::Verdict::Invalid:
        break;
    }
    invalidEntryMessageBox(id);
    return false;
}

void AddClickerID::invalidEntryMessageBox(QString reason)
{
    Q_UNUSED(reason)
    SheetPrompt::tell(this, IUserPrompt::Information, tr("Invalid Entry"),
                      tr("The Tallyvox remote ID or Mobivox ID entered is invalid. Please check your entry "
                         "and try again."));
}

void AddClickerID::duplicateEntryMessageBox(QString kind)
{
    // Only the exact text "MobivoxID" picks this message; other kinds, "RemoteID" among them, get
    // the remote's. Change the literal here and in isClickerIDGood() together.
    if (kind == QLatin1String("MobivoxID"))
        SheetPrompt::tell(this, IUserPrompt::Information, tr("Duplicate Mobivox Entry"),
                          tr("The Mobivox ID entered is registered to another user. Please check your "
                             "Mobivox ID and try again."));
    else
        SheetPrompt::tell(this, IUserPrompt::Information, tr("Duplicate Tallyvox Remote Entry"),
                          tr("The Tallyvox remote ID entered is registered to another user. Please check "
                             "your Tallyvox remote ID and try again."));
}
