#pragma once

class ICourseRenamer;
class ILanguageSetup;
class MobivoxManager;
class QWidget;
class SettingsWidget;
class TallyvoxSettings;
class TallyvoxVariables;

// Pieces of the object graph that main builds and a test builds the same way
// (the test compiles main.cpp with TALLYVOX_NO_MAIN). Main thread.

// The settings window with its web voting page and its window modes.
SettingsWidget *makeSettingsWindow(TallyvoxSettings *settings, TallyvoxVariables *variables,
                                   ICourseRenamer *mainWindow, MobivoxManager *mobivoxManager,
                                   ILanguageSetup *selectLanguage, QWidget *toolbar);
