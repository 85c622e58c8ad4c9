#pragma once

// The language chooser as the settings window sees it: applies the stored
// "Language" setting by swapping the application's translators, which makes Qt
// send a language change to every widget. Main thread only.
class ILanguageSetup
{
public:
    virtual ~ILanguageSetup() = default;
    virtual void setupLocaleFromSettings() = 0;
    // Writes the "Language" setting where the next start reads it; tells the
    // user when that fails.
    virtual void storeLanguageSettings() = 0;
    // Writes only the "ShowLanguageSelection" setting, for this user; tells
    // the user when that fails.
    virtual void storeShowLanguageSelection() = 0;
};
