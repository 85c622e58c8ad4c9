/*
 * Doubles that record what the settings window asks of its surroundings, and a temporary working
 * folder with a real settings store on it. A test makes the folder first, since the renamer needs
 * its store and its "Classes" path, hands the doubles to the code under test, and then compares
 * their lists and counters. The renamer does more than record: it renames the folder on disk and
 * moves the store's current course path.
 */
#pragma once

// Doubles and a working folder shared by the settings window's tests.

#include "mainwindow/coursenames.h"
#include "settings/icourserenamer.h"
#include "settings/ilanguagesetup.h"
#include "settings/ui/igradebookpage.h"
#include "settings/inputfeedback.h"
#include "settings/ui/iwebvotingpage.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"
#include "settings/ialwaysontop.h"
#include "settings/itoolbarstyleswitch.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <memory>

// Every window mode applied, in order.
class RecordingAlwaysOnTop : public IAlwaysOnTop
{
public:
    void apply(QWidget *widget, int mode) override { applied.append(qMakePair(widget, mode)); }
    // Drops the widgets and keeps order and repeats: (w, 1), (w, 0), (w, 0) gives 1, 0, 0.
    QList<int> modes() const
    {
        QList<int> result;
        for (const auto &entry : applied)
            result.append(entry.second);
        return result;
    }
    QList<QPair<QWidget *, int>> applied;
};

// The polling toolbar as the settings window sees it.
class FakeToolbar : public QWidget, public IToolbarStyleSwitch
{
public:
    void switchSmallStyle() override { calls.append(QStringLiteral("small")); }
    void switchNormalStyle() override { calls.append(QStringLiteral("normal")); }
    // Both switches write to one list, so a test can check their order as well as their number.
    QStringList calls;
};

class CountingLanguageSetup : public ILanguageSetup
{
public:
    void setupLocaleFromSettings() override { ++calls; }
    void storeLanguageSettings() override { ++stores; }
    void storeShowLanguageSelection() override { ++questionStores; }
    int calls = 0;
    int stores = 0;
    int questionStores = 0;
};

// The start window's rename: the real folder rule on the test's "Classes",
// then the course selected under its new name.
class FolderCourseRenamer : public ICourseRenamer
{
public:
    FolderCourseRenamer(TallyvoxSettings *settings, const QString &classes)
        : m_settings(settings), m_classes(classes)
    {
    }
    // Logged before the rename is tried, so a refused one shows in calls too. The result code is
    // passed on unchanged.
    int safeRename(QString oldName, QString newName) override
    {
        calls.append(QStringLiteral("safeRename %1 -> %2").arg(oldName, newName));
        return CourseNames::rename(QDir(m_classes), oldName, newName);
    }
    int renameCourseInCourseList(QString oldName, QString newName) override
    {
        calls.append(QStringLiteral("select %1 -> %2").arg(oldName, newName));
        // The path is set without a look at the disk, so this belongs after a rename that
        // succeeded.
        m_settings->setCurrentCoursePath(m_classes + QLatin1Char('/') + newName);
        return 0;
    }
    QStringList calls;

private:
    // Not owned: the store must outlive the renamer.
    TallyvoxSettings *m_settings;
    QString m_classes;
};

class FakeWebVotingPage : public QWidget, public IWebVotingPage
{
public:
    explicit FakeWebVotingPage(QWidget *parent) : QWidget(parent) {}
    QWidget *pageWidget() override { return this; }
    void enableModificationToServer(const bool &enable) override { enables.append(enable); }
    QList<bool> enables;
};

class FakeGradebookPage : public QWidget, public IGradebookPage
{
public:
    explicit FakeGradebookPage(QWidget *parent) : QWidget(parent) {}
    QWidget *pageWidget() override { return this; }
    void retrieveSettings() override { ++retrieves; }
    bool saveSettings() override
    {
        ++saves;
        // A test sets saveAnswer to false to play a page that refuses to save; the attempt is
        // counted either way.
        return saveAnswer;
    }
    void updateLMSModel() override { ++updates; }
    bool saveAnswer = true;
    int retrieves = 0;
    int saves = 0;
    int updates = 0;
};

// Counts refusal beeps for the life of the object.
class BeepCounter
{
public:
    // The beeper holds this object's address, so the object must stay where it was made. Nested
    // counters must end in reverse order, or the wrong beeper is put back.
    BeepCounter() { m_previous = InputFeedback::setBeeper([this] { ++count; }); }
    ~BeepCounter() { InputFeedback::setBeeper(m_previous); }
    int count = 0;

private:
    InputFeedback::Beeper m_previous;
};

// A working folder with "Resources" and a "Classes" folder, and a settings
// store on it.
class SettingsFolder
{
public:
    SettingsFolder()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes"));
        settings.reset(new TallyvoxSettings);
    }
    // A course folder with its SessionData folder; returns its path.
    QString makeCourse(const QString &name)
    {
        const QString path = classes() + QLatin1Char('/') + name;
        // mkpath makes missing parents too, so one call gives both folders.
        QDir().mkpath(path + QStringLiteral("/SessionData"));
        return path;
    }
    QString classes() const { return folder.filePath(QStringLiteral("Classes")); }
    QString configOf(const QString &course) const
    {
        return QString::fromUtf8(
            folder.read(QStringLiteral("Classes/") + course + QStringLiteral("/SessionData/config.csv")));
    }

    // Declared before the store, so destroyed after it: the store goes while its folder is still
    // there.
    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
};
