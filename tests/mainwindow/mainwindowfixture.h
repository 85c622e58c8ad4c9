/*
 * Puts a start window on a temporary folder, with doubles for the USB base, the vote sessions, the
 * loans and the resume lookup, so that tests can drive it without hardware or a user.
 * MainWindowRig creates the parts in the order they depend on each other and passes pointers to
 * them into the window. A test sets the scripted values, acts on the window, then reads what the
 * doubles recorded. Message boxes and links end in overrides that record them, so nothing waits
 * for a click unless showBoxes is set.
 */
#pragma once

#include "app/actionlist.h"
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "mainwindow/coursemodel.h"
#include "mainwindow/firmwarepanel.h"
#include "mainwindow/mainwindow.h"
#include "foundation/tallyvoxvariables.h"
#include "registration/iloanclicker.h"
#include "session/iresumesessionparser.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakeusbbase.h"
#include "support/fakevotesessionstack.h"
#include "support/tempworkingfolder.h"
#include "update/basefirmwareupdate.h"
#include "update/firmwareserver.h"
#include "webvoting/mobivoxmanager.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

#include <functional>
#include <memory>

// Loans handed over by a resume.
class RecordingLoanClicker : public ILoanClicker
{
public:
    void clearRemoteIDTemporaryRegistrationIfNewSession() override {}
    void setToolBarShownState(bool) override {}
    // Reports every remote as unregistered. The name is cleared so that the caller is not left
    // with an old value in it.
    bool getRemoteIDTemporaryRegistered(const QString &, QString &name) const override
    {
        name.clear();
        return false;
    }
    // Flags pile up in call order, while the loans of a later call replace the earlier ones: after
    // true and then false, resumeFlags holds both and lastLoans belongs to the second call.
    void setResumeSessionFlag(bool resume, const QMap<QString, QString> &loans) override
    {
        resumeFlags.append(resume);
        lastLoans = loans;
    }
    QList<bool> resumeFlags;
    QMap<QString, QString> lastLoans;
};

class ScriptedResumeParser : public IResumeSessionParser
{
public:
    // The loans are overwritten whatever found says, so a test can also return entries together
    // with a failed lookup.
    bool checkForResumeFromXML(QString coursePath, QMap<QString, QString> &loans) override
    {
        paths.append(coursePath);
        loans = loansToGive;
        return found;
    }
    void cleanInternalState() override { ++cleaned; }
    bool lastRecordDamaged() const override { return damaged; }
    bool found = true;
    bool damaged = false;
    QMap<QString, QString> loansToGive;
    QStringList paths;
    int cleaned = 0;
};

// A start window whose message boxes are answered by the test and whose
// links are recorded instead of opened.
class TestMainWindow : public MainWindow
{
public:
    using MainWindow::MainWindow;
    using MainWindow::frequencyConflictBox;
    using MainWindow::changeFrequenciesButton;

    struct Box
    {
        QString title;
        QString text;
        QStringList buttons;
        QMessageBox::Icon icon;
    };
    // Picks the button by its text; empty closes the box without one.
    std::function<QString(const Box &)> answer = [](const Box &) { return QString(); };
    // Shows each box for real after recording it (answer is then not asked).
    bool showBoxes = false;
    QList<Box> boxes;
    QList<QUrl> opened;

    Ui_MainWindow *form() const { return ui; }

protected:
    // The box is recorded before it is answered, so boxes also holds those closed without a
    // button. The match is on the exact button text, including an & for a shortcut; a text no
    // button has gives null, just as an empty answer does.
    QAbstractButton *execBox(QMessageBox &box) override
    {
        Box seen{box.windowTitle(), box.text(), {}, box.icon()};
        for (QAbstractButton *button : box.buttons())
            seen.buttons << button->text();
        boxes.append(seen);
        if (showBoxes)
            return MainWindow::execBox(box);
        const QString pick = answer(seen);
        for (QAbstractButton *button : box.buttons()) {
            // Without the isEmpty test, an empty answer would pick a button that has no text.
            if (!pick.isEmpty() && button->text() == pick)
                return button;
        }
        return nullptr;
    }
    void openUrl(const QUrl &url) override { opened.append(url); }
};

// A working folder with "Classes", the settings, the controller with a
// scripted USB base, the action registry and the start window.
struct MainWindowRig
{
    // The controller needs settings, stack and mobivox, and the window needs nearly everything
    // before it, so it is built last. The unique_ptr members keep the ownership of what get()
    // hands out.
    MainWindowRig()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Classes"));
        settings.reset(new TallyvoxSettings);
        stack.reset(new FakeVoteSessionStack(nullptr));
        mobivox.reset(new MobivoxManager(settings.get()));
        controller.reset(new Controller(settings.get(), stack.get(), new SessionsParameters, mobivox.get(), nullptr));
        controller->addBaseInterface(&usb);
        store.reset(new QSettings(folder.filePath(QStringLiteral("store.ini")), QSettings::IniFormat));
        actions.reset(new ActionList(&variables));
        courseModel.reset(new CourseModel(nullptr));
        window.reset(new TestMainWindow(courseModel.get(), controller.get(), mobivox.get(), settings.get(), &loans,
                                        store.get(), &resume, actions.get(), nullptr, &variables, nullptr));
        // No update server: these tests never leave the machine.
        window->getFirmwarePanel()->firmwareUpdate()->server()->setServerBase(QString());
    }

    // A course folder as course creation makes it.
    bool makeCourse(const QString &name) const
    {
        // mkpath creates missing parents and accepts existing folders, so "Chem 101" gives
        // Classes/Chem 101/SessionData and Images, and a second call also returns true.
        QDir classes(folder.filePath(QStringLiteral("Classes")));
        return classes.mkpath(name + QStringLiteral("/SessionData")) && classes.mkpath(name + QStringLiteral("/Images"));
    }
    QString coursePath(const QString &name) const { return folder.filePath(QStringLiteral("Classes/") + name); }
    // An id that is not registered gives null.
    QAction *action(int id) const { return actions->actions.value(id); }

    // Members are destroyed from the bottom up: the window goes before the objects it points to,
    // and the folder goes last, after the store that writes its ini file there. Keep this order
    // when adding members.
    TempWorkingFolder folder;
    TallyvoxVariables variables;
    FakeUsbBase usb;
    std::unique_ptr<TallyvoxSettings> settings;
    std::unique_ptr<FakeVoteSessionStack> stack;
    std::unique_ptr<MobivoxManager> mobivox;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<ActionList> actions;
    std::unique_ptr<CourseModel> courseModel;
    RecordingLoanClicker loans;
    ScriptedResumeParser resume;
    std::unique_ptr<TestMainWindow> window;
};
