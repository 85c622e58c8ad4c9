// The registration dialog and the other-courses dialog over a web base with a
// scripted service.
#include "support/modaldialogs.h"
#include "webbasefixture.h"

#include "support/scriptedprompt.h"

#include "webvoting/ui/allcoursesmobivoxsettings.h"
#include "webvoting/ui/mobivoxpage.h"
#include "webvoting/ui/mobivoxsettings.h"
#include "webvoting/webconfigmanager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QValidator>
#include <QtTest>

namespace {

// Records boxes like ScriptedPrompt and runs a hook before answering.
class HookedPrompt : public ScriptedPrompt
{
public:
    // The hook runs before the base class records and answers, so whatever it changes is already
    // in force when the code that opened the box carries on.
    int ask(Icon icon, const QString& title, const QString& text, int buttons, int defaultButton) override
    {
        // Calling an empty std::function throws, so a prompt without a hook has to skip this step.
        if (onAsk)
            onAsk(text);
        return ScriptedPrompt::ask(icon, title, text, buttons, defaultButton);
    }
    // Receives the text of the box. It may be set back to nullptr between two steps of a test to
    // get plain recording again.
    std::function<void(const QString&)> onAsk;
};

const QString kNetworkMessage = QStringLiteral(
    "Mobivox Network Connection Error\n\nThere was an error connecting to the network. Check your connection and "
    "try again.");

// The two known ZIPs share no school name, so a school taken from the wrong list shows up at once.
// Any other ZIP gives a null string, which scriptSchools turns into an empty reply rather than an
// empty list.
QString schools(const std::string& zip)
{
    if (zip == "12345")
        return QStringLiteral("<Univs><U UnivName=\"North U\"/><U UnivName=\"State U\"/></Univs>");
    if (zip == "54321")
        return QStringLiteral("<Univs><U UnivName=\"Alpha\"/><U UnivName=\"Beta\"/></Univs>");
    return QString();
}

// Names of the recorded calls in the order they were made. Tests call api.clear() first, so that
// the comparison covers a single action and also catches extra calls.
QStringList operations(const ScriptedWebClickerApi& api)
{
    QStringList out;
    for (const ScriptedWebClickerApi::Call& call : api.calls())
        out << call.operation;
    return out;
}

QStringList comboItems(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

class TestMobivoxSettings : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheRegistrationOfTheCourse();
    void opensNotAllowedForACourseNotOnTheService();
    void openingWithoutZipAsksTheServiceNothing();
    void checksRunInOrderAndRefuseWithTheirMessage();
    void zipChangedWithoutLookupTakesFirstSchoolOfTheNewList();
    void unknownZipLeavesNoSchoolToSubmit();
    void lookupWithoutNetworkKeepsTheList();
    void schoolOfTheOldZipIsNeverSentWithTheNewOne();
    void submitStoresRegistersAndRefreshesThePage();
    void notAllowedRegistersThenRemovesTheCourse();
    void networkDownRefusesAndStoresNothing();
    void failedAccountWriteSendsNoRegistration();
    void emailPattern_data();
    void emailPattern();
    void otherCoursesListsAllButTheCurrentCourse();
    void disableDeletesTheTickedCoursesOnly();
    void manageReloadsTheDialogAndThePage();
    void showSettingsRunsTheDialogModally();
};

// A form that passes every check: account, names and the second school of 12345.
static void fillValidForm(MobivoxSettings& dialog)
{
    child<QLineEdit>(&dialog, "email")->setText("new@uni.edu");
    child<QLineEdit>(&dialog, "confirmEmail")->setText("new@uni.edu");
    child<QLineEdit>(&dialog, "psw")->setText("secret");
    child<QLineEdit>(&dialog, "confirmPsw")->setText("secret");
    child<QLineEdit>(&dialog, "firstName")->setText("Ann");
    child<QLineEdit>(&dialog, "middleName")->setText("");
    child<QLineEdit>(&dialog, "lastName")->setText("Lee");
    child<QLineEdit>(&dialog, "zipCode")->setText("12345");
    // Setting the ZIP text does not fill the school list; the lookup does. It has to come before
    // the selection below, because an index cannot be chosen in an empty combo box.
    dialog.lookUpSlot();
    // Index 1 is "State U", deliberately not the first entry, so a test can tell a kept choice
    // from a default one.
    child<QComboBox>(&dialog, "univList")->setCurrentIndex(1);
}

static void scriptSchools(WebBaseFixture& f)
{
    f.api.univs = [](const std::string& zip) { return schools(zip).toStdString(); };
}

// Checks that the constructor alone fills the form, with no show() or click. "State U" is the
// second entry of its list, so finding it selected proves that the stored school was matched and
// not just the first one taken.
void TestMobivoxSettings::opensWithTheRegistrationOfTheCourse()
{
    ScriptedPrompt prompt;
    WebBaseFixture f;
    scriptSchools(f);
    f.serviceKnowsChem();
    // Drops the calls made while the course was being loaded. What remains to compare is the
    // opening itself: one school lookup, without a ping before it.
    f.api.clear();

    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);
    QVERIFY(child<QRadioButton>(&dialog, "allowed")->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, "email")->text(), QStringLiteral("prof@uni.edu"));
    QCOMPARE(child<QLineEdit>(&dialog, "confirmEmail")->text(), QStringLiteral("prof@uni.edu"));
    QCOMPARE(child<QLineEdit>(&dialog, "psw")->text(), QStringLiteral("pw"));
    QCOMPARE(child<QLineEdit>(&dialog, "psw")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(&dialog, "confirmPsw")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(&dialog, "firstName")->text(), QStringLiteral("Ann"));
    QCOMPARE(child<QLineEdit>(&dialog, "middleName")->text(), QStringLiteral("B"));
    QCOMPARE(child<QLineEdit>(&dialog, "lastName")->text(), QStringLiteral("Lee"));
    QCOMPARE(child<QLineEdit>(&dialog, "zipCode")->text(), QStringLiteral("12345"));
    QComboBox* univList = child<QComboBox>(&dialog, "univList");
    QCOMPARE(comboItems(univList), QStringList({"North U", "State U"}));
    QCOMPARE(univList->currentText(), QStringLiteral("State U"));
    QCOMPARE(operations(f.api), QStringList({"GetUnivMAC"}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Mobivox Settings"));
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(prompt.asked().isEmpty());
}

// The course is not on the service, so the dialog opens as not allowed, yet the names given to the
// manager earlier still fill the form.
void TestMobivoxSettings::opensNotAllowedForACourseNotOnTheService()
{
    ScriptedPrompt prompt;
    WebBaseFixture f;
    scriptSchools(f);
    // An earlier registration attempt left names and a school the service does
    // not list for this ZIP ("state u" differs in case).
    f.manager->registerCourse("prof@uni.edu", "pw", "Ann", "", "Lee", "12345", "state u");

    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);
    QVERIFY(child<QRadioButton>(&dialog, "notAllowed")->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, "firstName")->text(), QStringLiteral("Ann"));
    QComboBox* univList = child<QComboBox>(&dialog, "univList");
    QCOMPARE(univList->count(), 2);
    // Schools are matched with case: "state u" finds neither "North U" nor "State U". The list is
    // filled but nothing is selected, instead of falling back to index 0.
    QCOMPARE(univList->currentIndex(), -1);
}

// With no account there is no ZIP to look up, so the constructor must leave the list empty and
// make no school request.
void TestMobivoxSettings::openingWithoutZipAsksTheServiceNothing()
{
    ScriptedPrompt prompt;
    WebBaseFixture f(false);
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);
    QVERIFY(child<QRadioButton>(&dialog, "notAllowed")->isChecked());
    QCOMPARE(child<QComboBox>(&dialog, "univList")->count(), 0);
    QCOMPARE(f.api.count("GetUnivMAC"), 0);
    QVERIFY(prompt.asked().isEmpty()); // no "Invalid Institution Zip/Postal Code" before anything was typed
}

// Walks an empty form through the checks one at a time. Each step pairs the message expected now
// with the action that cures it, so the order of the list is the order of the checks in
// submitClicked.
void TestMobivoxSettings::checksRunInOrderAndRefuseWithTheirMessage()
{
    ScriptedPrompt prompt;
    WebBaseFixture f(false);
    scriptSchools(f);
    // Replaces the table set just above. ZIP 99999 gets a well-formed list with no schools, which
    // passes the ZIP check and lets the university check be reached with nothing to select.
    f.api.univs = [](const std::string& zip) { return zip == "99999" ? std::string("<Univs/>") : schools(zip).toStdString(); };
    f.api.registration = [] { return std::string("<Success/>"); };
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);

    // Each step fills in what the previous submit complained about; every
    // field left wrong further down must not be reported before it.
    const QList<QPair<QString, std::function<void()>>> steps{
        {"Email cannot be blank\n\nPlease enter your valid email id",
         [&] { child<QLineEdit>(&dialog, "email")->setText("new@uni.edu"); }},
        {"Password cannot be blank\n\nPlease enter your password",
         [&] { child<QLineEdit>(&dialog, "psw")->setText("secret"); }},
        {"Invalid email Id\n\nPlease enter your valid email id. Your email id does not match with confirm email",
         [&] { child<QLineEdit>(&dialog, "confirmEmail")->setText("new@uni.edu"); }},
        {"Invalid password\n\nYour password confirmation does not match. Please check your password",
         [&] { child<QLineEdit>(&dialog, "confirmPsw")->setText("secret"); }},
        {"Instructor's first name cannot be blank\n\nPlease enter your first name",
         [&] { child<QLineEdit>(&dialog, "firstName")->setText("Ann"); }},
        {"Instructor's last name cannot be blank\n\nPlease enter your last name",
         [&] { child<QLineEdit>(&dialog, "lastName")->setText("Lee"); }},
        {"Institution Zip/Postal Code cannot be blank\n\nPlease enter your zip code and institution name.",
         [&] {
             // The ZIP is filled in but its list is empty, so the next submit has to complain
             // about the university and no longer about the ZIP.
             child<QLineEdit>(&dialog, "zipCode")->setText("99999");
             dialog.lookUpSlot();
         }},
        {"University name cannot be blank\n\nPlease select your university name from the drop down menu",
         [&] {
             child<QLineEdit>(&dialog, "zipCode")->setText("12345");
             dialog.lookUpSlot();
         }},
    };
    // For example, the second round has an email but no password and no confirmation. Both the
    // blank password and the email mismatch are wrong, and only the password message may appear;
    // the mismatch is due in round three.
    for (const auto& step : steps) {
        // Also throws away any box raised by a lookup in the previous step's action, so texts()
        // holds just what this submit reports.
        prompt.clear();
        dialog.submitClicked();
        QCOMPARE(prompt.texts(), QStringList(step.first));
        QCOMPARE(prompt.asked().first().icon, IUserPrompt::Warning);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // A refused submit must leave no trace: nothing sent to the service and no account stored.
        QCOMPARE(f.api.count("registerInstructorMAC"), 0);
        QVERIFY(!WebConfigManager().isSettFile());
        // The cure is applied after the checks, ready for the next round. The last one leaves a
        // complete form for the submit below the loop.
        step.second();
    }

    // The middle initial may stay empty.
    prompt.clear();
    dialog.submitClicked();
    QVERIFY(prompt.asked().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The first four arguments are first name, middle name, last name and course. value(0) gives
    // an empty record if no call was made, so the comparison fails instead of reading past the
    // end.
    QCOMPARE(f.api.calls("registerInstructorMAC").value(0).arguments.mid(0, 4),
             QStringList({"Ann", "", "Lee", "Chem"}));
}

// Submitting with a ZIP that was not looked up makes submitClicked do the lookup itself. The old
// choice "State U" belongs to 12345 and is dropped; the first school of 54321, "Alpha", is sent in
// its place.
void TestMobivoxSettings::zipChangedWithoutLookupTakesFirstSchoolOfTheNewList()
{
    ScriptedPrompt prompt;
    WebBaseFixture f;
    scriptSchools(f);
    f.serviceKnowsChem();
    f.api.registration = [] { return std::string("<Success/>"); };
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);
    f.api.clear();

    child<QLineEdit>(&dialog, "zipCode")->setText("54321");
    dialog.submitClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The first pair is the lookup of the new ZIP, the second the network check and the
    // registration. The order matters, since the school has to be known before it can be sent.
    QCOMPARE(operations(f.api), QStringList({"pingWS", "GetUnivMAC", "pingWS", "registerInstructorMAC"}));
    const QStringList registration = f.api.calls("registerInstructorMAC").first().arguments;
    // Arguments 6 and 7 are the school and the ZIP, the positions shown in full in
    // submitStoresRegistersAndRefreshesThePage.
    QCOMPARE(registration.value(6), QStringLiteral("Alpha"));
    QCOMPARE(registration.value(7), QStringLiteral("54321"));
}

// An empty reply clears the old list, so "State U" cannot be submitted with a ZIP it does not
// belong to.
void TestMobivoxSettings::unknownZipLeavesNoSchoolToSubmit()
{
    ScriptedPrompt prompt;
    WebBaseFixture f;
    scriptSchools(f);
    f.serviceKnowsChem();
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);

    child<QLineEdit>(&dialog, "zipCode")->setText("00000");
    dialog.lookUpSlot();
    QCOMPARE(child<QComboBox>(&dialog, "univList")->count(), 0);
    QCOMPARE(prompt.asked().size(), 1); // the web base's own warning about the code
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Invalid Institution Zip/Postal Code"));

    // Forgets the lookup's warning, so the next comparison sees only the message of the submit.
    // The ZIP field is not blank, which is why the check that refuses is the one for the
    // university.
    prompt.clear();
    dialog.submitClicked();
    QCOMPARE(prompt.texts(),
             QStringList("University name cannot be blank\n\nPlease select your university name from the drop down menu"));
    QCOMPARE(f.api.count("registerInstructorMAC"), 0);
}

// A lookup that cannot reach the service differs from one that finds nothing: the list of the
// previous ZIP stays on screen, and no school request is made after the failed pings.
void TestMobivoxSettings::lookupWithoutNetworkKeepsTheList()
{
    ScriptedPrompt prompt;
    WebBaseFixture f;
    scriptSchools(f);
    f.serviceKnowsChem();
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);
    f.api.clear();
    // Set after the dialog is built, so that opening it still fills the list that has to survive.
    f.api.ping = false;

    child<QLineEdit>(&dialog, "zipCode")->setText("54321");
    dialog.lookUpSlot();
    QCOMPARE(prompt.texts(), QStringList(kNetworkMessage));
    QCOMPARE(operations(f.api), QStringList({"pingWS", "pingWS", "pingWS"})); // three tries, one message
    QCOMPARE(comboItems(child<QComboBox>(&dialog, "univList")), QStringList({"North U", "State U"}));
}

// Covers the moment when the lookup fails but the network check after it would succeed. At that
// point the form pairs ZIP 54321 with "State U" from 12345, and submitting must stop there rather
// than send the pair.
void TestMobivoxSettings::schoolOfTheOldZipIsNeverSentWithTheNewOne()
{
    HookedPrompt prompt;
    WebBaseFixture f;
    scriptSchools(f);
    f.serviceKnowsChem();
    f.api.registration = [] { return std::string("<Success/>"); };
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);

    // The lookup of the new ZIP cannot reach the service; the service is back
    // for the check that follows it.
    f.api.ping = false;
    // The box appears once the pings of the lookup have failed, so flipping the flag here brings
    // the service back exactly between the lookup and whatever submitClicked does next.
    prompt.onAsk = [&](const QString&) { f.api.ping = true; };
    child<QLineEdit>(&dialog, "zipCode")->setText("54321");
    dialog.submitClicked();
    QCOMPARE(prompt.texts(), QStringList(kNetworkMessage));
    // A working ping alone must not let the registration through; the failed lookup has to end the
    // submit.
    QCOMPARE(f.api.count("registerInstructorMAC"), 0);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // Submitting again looks the new ZIP up and sends its first school.
    prompt.onAsk = nullptr;
    // The ZIP still counts as not looked up after the failure, so this second submit repeats the
    // lookup and takes "Alpha".
    dialog.submitClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QStringList registration = f.api.calls("registerInstructorMAC").value(0).arguments;
    QCOMPARE(registration.mid(6, 2), QStringList({"Alpha", "54321"}));
}

// Follows an allowed submit through to the service, the stored account and the page that was given
// to the dialog as its parent.
void TestMobivoxSettings::submitStoresRegistersAndRefreshesThePage()
{
    ScriptedPrompt prompt;
    WebBaseFixture f(false);
    scriptSchools(f);
    f.api.registration = [] { return std::string("<Success/>"); };
    MobivoxPage page(f.settings.get(), f.manager.get(), nullptr);
    page.updateValues();
    QCOMPARE(labelText(&page, "mobivoxEnabled"), QStringLiteral("Not Allowed"));

    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), &page);
    fillValidForm(dialog);
    child<QRadioButton>(&dialog, "allowed")->setChecked(true);
    // Removes the lookup made by fillValidForm. The ZIP has not changed since, so the submit goes
    // straight to the ping and the registration without asking for schools again.
    f.api.clear();
    dialog.submitClicked();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(operations(f.api), QStringList({"pingWS", "registerInstructorMAC"}));
    QCOMPARE(f.api.calls("registerInstructorMAC").first().arguments,
             QStringList({"Ann", "", "Lee", "Chem", "000000", "000000", "State U", "12345", "True", "False"}));
    // Reads the account back through a new WebConfigManager, so the check rests on what was stored
    // and not on the dialog's fields.
    WebConfigManager stored;
    std::string email, password;
    QVERIFY(stored.isSettFile());
    stored.getUserInfo(email, password);
    QCOMPARE(QString::fromStdString(email + "|" + password), QStringLiteral("new@uni.edu|secret"));
    QVERIFY(f.manager->getMobivoxEnabled());
    QCOMPARE(labelText(&page, "mobivoxEnabled"), QStringLiteral("Allowed"));
    // Two spaces are right here: the empty middle name sits between the spaces around it, "Ann" +
    // " " + "" + " " + "Lee".
    QCOMPARE(labelText(&page, "InstrName"), QStringLiteral("Ann  Lee"));
    QCOMPARE(labelText(&page, "SchoolName"), QStringLiteral("State U"));
    QVERIFY(prompt.asked().isEmpty());
}

// Choosing not allowed still sends the full registration and then deletes the current course. The
// account stays stored, while the page returns to its unregistered texts.
void TestMobivoxSettings::notAllowedRegistersThenRemovesTheCourse()
{
    ScriptedPrompt prompt;
    WebBaseFixture f(false);
    scriptSchools(f);
    f.api.registration = [] { return std::string("<Success/>"); };
    MobivoxPage page(f.settings.get(), f.manager.get(), nullptr);
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), &page);
    fillValidForm(dialog);
    QVERIFY(child<QRadioButton>(&dialog, "notAllowed")->isChecked());
    f.api.clear();
    dialog.submitClicked();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The deletion has to follow the registration, or the course would be registered again after
    // its removal.
    QCOMPARE(operations(f.api), QStringList({"pingWS", "registerInstructorMAC", "deleteCourse"}));
    QCOMPARE(f.api.calls("deleteCourse").first().arguments, QStringList("Chem"));
    QVERIFY(WebConfigManager().isSettFile());
    QVERIFY(!f.manager->getMobivoxEnabled());
    QCOMPARE(labelText(&page, "mobivoxEnabled"), QStringLiteral("Not Allowed"));
    QCOMPARE(labelText(&page, "InstrName"), QStringLiteral("[Not Yet Registered]"));
}

// The network is checked before the account is stored, so a submit without a connection changes
// nothing on disk.
void TestMobivoxSettings::networkDownRefusesAndStoresNothing()
{
    ScriptedPrompt prompt;
    WebBaseFixture f(false);
    scriptSchools(f);
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);
    fillValidForm(dialog);
    // The schools were looked up while the ping still worked. Clearing now and cutting the network
    // afterwards leaves only the three tries of the submit to be counted.
    f.api.clear();
    f.api.ping = false;
    dialog.submitClicked();

    QCOMPARE(prompt.texts(), QStringList(kNetworkMessage));
    QCOMPARE(operations(f.api), QStringList({"pingWS", "pingWS", "pingWS"}));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!WebConfigManager().isSettFile());
    // The dialog stays filled in, so the user can submit again without retyping.
    QCOMPARE(child<QLineEdit>(&dialog, "email")->text(), QStringLiteral("new@uni.edu"));
}

// Fixes the order inside submitClicked: ping, then account, then registration. A failed write
// stops the sequence after the ping, so the service is not told of an account that is not stored
// here.
void TestMobivoxSettings::failedAccountWriteSendsNoRegistration()
{
    ScriptedPrompt prompt;
    WebBaseFixture f(false);
    scriptSchools(f);
    // A file where the resources folder should be: the account cannot be written.
    QVERIFY(QDir(f.folder.filePath("Resources")).removeRecursively());
    // The folder has to be removed first, because a file cannot be created under the name of an
    // existing directory.
    QVERIFY(f.folder.write("Resources", "not a folder"));
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);
    fillValidForm(dialog);
    f.api.clear();
    dialog.submitClicked();

    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Error writing to disk"));
    // Just the ping shows that the submit got past the network check and stopped at the write.
    QCOMPARE(operations(f.api), QStringList({"pingWS"}));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(child<QLineEdit>(&dialog, "psw")->text(), QStringLiteral("secret"));
}

void TestMobivoxSettings::emailPattern_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("state");
    // Acceptable is a finished address. Intermediate may still become one through further typing,
    // so the line edit lets it stand. Invalid is refused by the line edit as it is typed. They are
    // held as int to match the column and the cast in emailPattern.
    const int ok = QValidator::Acceptable, typing = QValidator::Intermediate, refused = QValidator::Invalid;
    QTest::newRow("plain") << "prof@uni.edu" << ok;
    QTest::newRow("dots, dash and underscore") << "ann.b-lee_2@state-u.edu" << ok;
    QTest::newRow("sub-domains") << "a@cs.uni.edu" << ok;
    QTest::newRow("country domain") << "a.lee@ox.ac.uk" << ok;
    QTest::newRow("plus tag") << "a+clicker@uni.edu" << ok;
    QTest::newRow("upper case") << "Ann.Lee@Uni.EDU" << ok;
    QTest::newRow("no domain yet") << "prof@" << typing;
    QTest::newRow("no top-level domain yet") << "prof@uni" << typing;
    // Still open, since another label may follow the dot; the empty label in "a@uni..edu" further
    // down cannot be mended by typing on, so it is refused.
    QTest::newRow("trailing dot") << "prof@uni.edu." << typing;
    // An empty field must not count as invalid, otherwise the user could not clear it. The blank
    // check in submitClicked deals with it instead.
    QTest::newRow("empty") << "" << typing;
    QTest::newRow("less-than in name") << "a<b@uni.edu" << refused;
    QTest::newRow("slash in name") << "a/b@uni.edu" << refused;
    QTest::newRow("colon in name") << "a:b@uni.edu" << refused;
    QTest::newRow("bracket in name") << "a[b]@uni.edu" << refused;
    QTest::newRow("two at signs") << "a@b@uni.edu" << refused;
    QTest::newRow("space") << "a b@uni.edu" << refused;
    QTest::newRow("starts with at") << "@uni.edu" << refused;
    QTest::newRow("empty domain label") << "a@uni..edu" << refused;
    QTest::newRow("underscore-dot range in domain") << "a@u/ni.edu" << refused;
}

// Asks the validator directly and does not go through setText, which would not report the state.
// Both email fields are tried, so they must follow the same pattern.
void TestMobivoxSettings::emailPattern()
{
    QFETCH(QString, address);
    QFETCH(int, state);
    ScriptedPrompt prompt;
    WebBaseFixture f(false);
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), nullptr);
    for (const char* field : {"email", "confirmEmail"}) {
        // validate() takes the text and the position by non-const reference and may change them,
        // so each field gets a fresh copy.
        QString text = address;
        int position = text.size();
        QCOMPARE(int(child<QLineEdit>(&dialog, field)->validator()->validate(text, position)), state);
    }
}

// Only the exact name "Chem" is left out: "chem" is another course and stays. The others keep the
// order in which the service listed them, and all start unticked, so nothing is disabled without a
// choice.
void TestMobivoxSettings::otherCoursesListsAllButTheCurrentCourse()
{
    WebBaseFixture f;
    f.api.courseList = [] {
        return std::string("<R><Cd CourseName=\"Bio\"/><Cd CourseName=\"Chem\"/><Cd CourseName=\"chem\"/>"
                           "<Cd CourseName=\"Art\"/></R>");
    };
    QDialog parent;
    AllCoursesMobivoxSettings dialog(f.settings.get(), f.manager.get(), &parent);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manage Tallyvox Courses"));
    QListWidget* list = child<QListWidget>(&dialog, "listCourses");
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        names << list->item(row)->text();
        QVERIFY(list->item(row)->flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);
    }
    QCOMPARE(names, QStringList({"Bio", "chem", "Art"}));
    QVERIFY(buttonWithText(&dialog, "Cancel"));
    QVERIFY(buttonWithText(&dialog, "Disable Course(s)"));
}

// Ticks rows 0 and 2 of three, so that the unticked "Art" between them would show up if rows were
// mixed up or all of them deleted.
void TestMobivoxSettings::disableDeletesTheTickedCoursesOnly()
{
    WebBaseFixture f;
    f.api.courseList = [] { return std::string("<R><Cd CourseName=\"Bio\"/><Cd CourseName=\"Art\"/><Cd CourseName=\"Zoo\"/></R>"); };
    QDialog parent;
    AllCoursesMobivoxSettings dialog(f.settings.get(), f.manager.get(), &parent);
    QListWidget* list = child<QListWidget>(&dialog, "listCourses");
    list->item(0)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    f.api.clear();
    buttonWithText(&dialog, "Disable Course(s)")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // One deletion for each ticked course, in list order, with no other call in between.
    QCOMPARE(operations(f.api), QStringList({"deleteCourse", "deleteCourse"}));
    QCOMPARE(f.api.calls("deleteCourse").value(0).arguments, QStringList("Bio"));
    QCOMPARE(f.api.calls("deleteCourse").value(1).arguments, QStringList("Zoo"));

    // A second dialog with nothing ticked: the button still closes it as accepted, but no deletion
    // may be sent.
    AllCoursesMobivoxSettings untouched(f.settings.get(), f.manager.get(), &parent);
    f.api.clear();
    buttonWithText(&untouched, "Disable Course(s)")->click();
    QCOMPARE(untouched.result(), int(QDialog::Accepted));
    QCOMPARE(f.api.count("deleteCourse"), 0);
}

// manageClicked opens the other-courses dialog and, once that closes, reloads the course data into
// the registration dialog and the page. Nothing is ticked here, so the reload must not depend on a
// course having been deleted.
void TestMobivoxSettings::manageReloadsTheDialogAndThePage()
{
    ScriptedPrompt prompt;
    WebBaseFixture f;
    scriptSchools(f);
    f.serviceKnowsChem();
    MobivoxPage page(f.settings.get(), f.manager.get(), nullptr);
    page.updateValues();
    MobivoxSettings dialog(f.manager.get(), f.settings.get(), f.controller.get(), &page);
    // Unsubmitted text that the reload is expected to overwrite with the name from the service.
    child<QLineEdit>(&dialog, "firstName")->setText("typed, not submitted");

    // The service now knows the instructor under another name and lists
    // Chem without its school.
    f.api.courseList = [] {
        return std::string("<R><InstHdr FirstName=\"Anne\" MiddleName=\"C\" LastName=\"Lee\"/>"
                           "<Cd CourseName=\"Bio\"/><Cd CourseName=\"Chem\" UnivName=\"North U\" Zip=\"12345\"/></R>");
    };
    f.api.clear();
    // Has to exist before manageClicked, which does not return until the inner dialog is closed;
    // the watcher acts on that dialog while the call is running.
    ModalWatcher watcher([](QDialog* other) {
        // The service lists Bio and Chem; Chem is the current course and left out, so one entry
        // remains.
        QCOMPARE(child<QListWidget>(other, "listCourses")->count(), 1);
        buttonWithText(other, "Disable Course(s)")->click();
    });
    dialog.manageClicked();

    QCOMPARE(watcher.seen, QStringList("AllCoursesMobivoxSettings"));
    QCOMPARE(f.api.count("deleteCourse"), 0);
    QCOMPARE(f.api.count("fetchCourseList"), 2); // the list, then the manager's reload
    QCOMPARE(child<QLineEdit>(&dialog, "firstName")->text(), QStringLiteral("Anne"));
    // The school changes from "State U" to "North U" with the reloaded data, so a selection left
    // over from opening would fail here.
    QCOMPARE(child<QComboBox>(&dialog, "univList")->currentText(), QStringLiteral("North U"));
    QCOMPARE(labelText(&page, "InstrName"), QStringLiteral("Anne C Lee"));
    QCOMPARE(labelText(&page, "SchoolName"), QStringLiteral("North U"));
}

// Runs the dialog twice through the manager, cancelled and then submitted, and checks that the
// return value tells the two apart.
void TestMobivoxSettings::showSettingsRunsTheDialogModally()
{
    ScriptedPrompt prompt;
    WebBaseFixture f(false);
    scriptSchools(f);
    f.api.registration = [] { return std::string("<Success/>"); };
    QWidget window;
    window.show();
    MobivoxPage page(f.settings.get(), f.manager.get(), nullptr);
    // The page gets a visible window above it, so the dialog has a window to be modal to. The
    // window is declared first and therefore outlives the page.
    page.setParent(&window);

    QString title;
    // Starts from a value the test does not expect, so the comparison fails if the watcher was not
    // run.
    Qt::WindowModality modality = Qt::NonModal;
    {
        // The inner block ends this watcher before the submitting one is created; otherwise both
        // could act on the second dialog.
        ModalWatcher cancelling([&](QDialog* dialog) {
            title = dialog->windowTitle();
            modality = dialog->windowModality();
            // Something typed and then cancelled must be neither stored nor sent, which the checks
            // after the block confirm.
            child<QLineEdit>(dialog, "email")->setText("typed@uni.edu");
            buttonWithText(dialog, "Cancel")->click();
        });
        QVERIFY(!f.manager->showSettings(&page));
        QCOMPARE(cancelling.seen, QStringList("MobivoxSettings"));
    }
    QVERIFY2(prompt.asked().isEmpty(), qPrintable(prompt.texts().join('|')));
    QCOMPARE(title, QStringLiteral("Mobivox Settings"));
    QCOMPARE(modality, Qt::WindowModal);
    QVERIFY(!WebConfigManager().isSettFile());
    QCOMPARE(f.api.count("registerInstructorMAC"), 0);
    // The dialog is a child of the page while it runs. If it were kept, each call would leave
    // another one behind under the page.
    QVERIFY(page.findChildren<MobivoxSettings*>().isEmpty()); // deleted after its run

    ModalWatcher submitting([](QDialog* dialog) {
        // The watcher hands over a plain QDialog, while fillValidForm needs lookUpSlot of the real
        // class, hence the cast.
        fillValidForm(*qobject_cast<MobivoxSettings*>(dialog));
        buttonWithText(dialog, "Submit")->click();
    });
    QVERIFY(f.manager->showSettings(&page));
    QVERIFY2(prompt.asked().isEmpty(), qPrintable(prompt.texts().join('|')));
    QVERIFY(WebConfigManager().isSettFile());
    // One registration over both runs: the cancelled one added none.
    QCOMPARE(f.api.count("registerInstructorMAC"), 1);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestMobivoxSettings)
#include "tst_mobivoxsettings.moc"
