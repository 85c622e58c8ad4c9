/*
 * Shows one online registration beside the course roster and keeps the instructor's choice in
 * public members. askMatch() fills both tables through displayWebRegistrationUI(), blocks in
 * exec(), and reads what the button slots stored. The text built by displayText() links the parts:
 * it is what a roster row shows and also the key under which rosterIDs finds the student ID.
 * matchAccepted starts afresh with each display, while ignoreAll stays set until clearIgnoreAll().
 */
#include "roster/ui/webregistration.h"

#include "roster/lmsentry.h"
#include "roster/lmsmanagement.h"
#include "settings/tallyvoxsettings.h"
#include "ui_webregistration.h"

#include <QHeaderView>
#include <QPalette>

#include <algorithm>

WebRegistration::WebRegistration(const TallyvoxSettings *settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_ui(new Ui_WebRegistration)
{
    m_ui->setupUi(this);
    setModal(true);
    setUpList(m_ui->registrationTable, tr("Registration"));
    setUpList(m_ui->rosterTable, tr("Roster"));
    QPalette yellow = m_ui->registrationTable->palette();
    // Setting all three groups keeps the box yellow when the window loses focus or is disabled.
    // Alternating rows stay off in this table because every second row would be drawn in another
    // palette colour.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        yellow.setColor(group, QPalette::Base, Qt::yellow);
    m_ui->registrationTable->setPalette(yellow);
    m_ui->registrationTable->setAlternatingRowColors(false);
    m_ui->rosterTable->setAlternatingRowColors(true);
    m_ui->registrationTable->setRowCount(1);
    m_ui->rosterTable->setRowCount(1);
    connect(m_ui->acceptButton, &QPushButton::clicked, this, &WebRegistration::acceptButtonClicked);
    connect(m_ui->ignoreAllButton, &QPushButton::clicked, this, &WebRegistration::ignoreAllButtonClicked);
    connect(m_ui->ignoreButton, &QPushButton::clicked, this, &WebRegistration::ignoreButtonClicked);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &WebRegistration::cancelButtonClicked);
}

WebRegistration::~WebRegistration()
{
    delete m_ui;
}

// Built at start-up, maybe before the language is chosen.
void WebRegistration::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        m_ui->registrationTable->setHorizontalHeaderLabels({tr("Registration")});
        m_ui->rosterTable->setHorizontalHeaderLabels({tr("Roster")});
    }
    QDialog::changeEvent(event);
}

// Also called by loadRoster() after it clears the table. It leaves sorting switched on, so a
// caller that goes on to fill rows must switch it off again.
void WebRegistration::setUpList(QTableWidget *table, const QString &header)
{
    table->setColumnCount(1);
    table->setHorizontalHeaderLabels({header});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setShowGrid(true);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(true);
}

// "Ann", "Lee" and "123" give "Ann Lee (123)". Rows and rosterIDs keys must both come from here,
// or an accepted row would not be found in the map.
QString WebRegistration::displayText(const QString &firstName, const QString &lastName, const QString &studentID)
{
    return firstName + QLatin1Char(' ') + lastName + QStringLiteral(" (") + studentID + QLatin1Char(')');
}

bool WebRegistration::askMatch(const QString &clickerID, const QString &registeredStudentID,
                               const QString &lastName, const QString &firstName, QString *studentID)
{
    displayWebRegistrationUI(clickerID, registeredStudentID, lastName, firstName);
    // Without a match *studentID is left as it was. matchedStudentID is not cleared between
    // displays, so it counts only while matchAccepted is true.
    if (matchAccepted && studentID)
        *studentID = matchedStudentID;
    return matchAccepted;
}

void WebRegistration::displayWebRegistrationUI(const QString &clickerID, const QString &studentID,
                                               const QString &lastName, const QString &firstName)
{
    m_ui->text->setText(tr("The remote or Mobivox ID #%1 was registered online to the name(s) in the "
                                       "yellow box and may match a student in your roster. Please match the "
                                       "student(s) in the Registration (yellow) box on the left below with the "
                                       "correct student in the Roster list on the right and click Accept.")
                            .arg(clickerID));
    loadUnmatchedRegistration(clickerID, displayText(firstName, lastName, studentID));
    loadRoster(firstName, lastName);
    // Must be reset before exec(), since the Accept slot sets it while exec() is running.
    matchAccepted = false;
    exec();
}

void WebRegistration::loadUnmatchedRegistration(const QString &id, const QString &text)
{
    unmatchedRegistrations.clear();
    unmatchedRegistrations << text;
    clickerID = id;
    fillRegistrationTable(true);
}

void WebRegistration::fillRegistrationTable(bool selectFirst)
{
    QTableWidget *table = m_ui->registrationTable;
    // With sorting on, each setItem() could move the row just filled, and the next call would then
    // reach the wrong one.
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(unmatchedRegistrations.size());
    for (int i = 0; i < unmatchedRegistrations.size(); ++i) {
        table->setItem(i, 0, new QTableWidgetItem(unmatchedRegistrations.at(i)));
        table->setRowHeight(i, 30);
    }
    if (selectFirst && table->rowCount() > 0)
        table->setCurrentCell(0, 0);
    table->setSortingEnabled(true);
}

void WebRegistration::updateUnmatchedRegistration()
{
    fillRegistrationTable(false);
}

void WebRegistration::loadRoster(const QString &firstName, const QString &lastName)
{
    const LMSManagement::LMSType type = m_settings->getLMSType();
    const QString course = m_settings->getCurrentCoursePath();
    // rosterIDs is left alone too, so rows still shown from an earlier display can still be looked
    // up.
    if (!LMSManagement::checkRosterFile(type, course, this))
        return; // the list keeps what it showed
    // The list getter takes no course or type, so this update has to come before it.
    LMSManagement::updateLoanClickerStudentList(course, type);
    QList<LMSEntry> roster = LMSManagement::getLoanClickerStudentsList();

    QTableWidget *table = m_ui->rosterTable;
    table->setSortingEnabled(false);
    // clear() drops the header along with the items, which is why setUpList() runs again.
    table->clear();
    table->setRowCount(roster.size());
    setUpList(table, tr("Roster"));
    table->setSortingEnabled(false);
    rosterIDs.clear();

    int row = 0;
    // Fills the next free row. The first student placed becomes the current one, so the order of
    // the passes below decides who is preselected.
    auto place = [&](const LMSEntry &e) {
        table->setItem(row, 0, new QTableWidgetItem(displayText(e.name, e.surname, e.nickname)));
        table->setRowHeight(row, 30);
        if (row == 0)
            table->setCurrentCell(0, 0);
        ++row;
    };
    // Three passes put each student in exactly one row: same first name, then same last name with
    // another first name, then the rest. For Ann Lee and a roster of Bob Lee, Cy Poe and Ann Kim,
    // the rows are Ann Kim, Bob Lee, Cy Poe, and Ann Kim is preselected.
    std::stable_sort(roster.begin(), roster.end(), LMSEntry::sortByName);
    for (const LMSEntry &e : qAsConst(roster)) {
        if (e.name == firstName)
            place(e);
    }
    std::stable_sort(roster.begin(), roster.end(), LMSEntry::sortBySurname);
    for (const LMSEntry &e : qAsConst(roster)) {
        if (e.surname == lastName && e.name != firstName)
            place(e);
    }
    for (const LMSEntry &e : qAsConst(roster)) {
        if (e.name != firstName && e.surname != lastName)
            place(e);
        // Outside the condition, so the map also covers students placed by the first two passes.
        // The nickname field is what serves as the student ID here.
        rosterIDs.insert(displayText(e.name, e.surname, e.nickname), e.nickname);
    }
    // Switching sorting on may move the rows. The item pointer stays valid through that, whereas
    // row 0 may then hold another student.
    QTableWidgetItem *current = table->currentItem();
    table->setSortingEnabled(true);
    if (current)
        table->setCurrentItem(current);
}

// The outcome is in matchAccepted, not in the dialog's result code: the window closes with
// accept() even when a table has no current row or the text is not in rosterIDs, and the flag then
// stays false.
void WebRegistration::acceptButtonClicked()
{
    QTableWidgetItem *registration = m_ui->registrationTable->currentItem();
    QTableWidgetItem *student = m_ui->rosterTable->currentItem();
    if (registration && student) {
        unmatchedRegistrations.removeAll(registration->text());
        const auto it = rosterIDs.constFind(student->text());
        if (it != rosterIDs.constEnd()) {
            matchedStudentID = *it;
            matchAccepted = true;
        }
        // Refilling deletes the table's items, so registration must not be used after this call.
        updateUnmatchedRegistration();
    }
    accept();
}

// The caller reads the flag through isIgnoreAll(); this dialog does not check it before showing
// itself again.
void WebRegistration::ignoreAllButtonClicked()
{
    ignoreAll = true;
    reject();
}

// Skips this registration only: matchAccepted stays false and ignoreAll is not touched.
void WebRegistration::ignoreButtonClicked()
{
    reject();
}

// Leaves the same state as Ignore, so the caller cannot tell the two apart.
void WebRegistration::cancelButtonClicked()
{
    reject();
}
