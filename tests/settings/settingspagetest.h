#pragma once

#include "tst_settingswidget_fixture.h"

#include <QLatin1String>
#include <QObject>

// One settings page shown on its own over a fresh settings store; a page
// test calls openPage() from init() and closePage() from cleanup().
template<typename Page>
class SettingsPageTest : public QObject
{
protected:
    void openPage()
    {
        m_folder = new SettingsFolder;
        m_page = new Page(m_folder->settings.get());
        m_page->show();
    }
    void closePage()
    {
        delete m_page;
        delete m_folder;
    }
    template<typename T> T *child(const char *name) const
    {
        return m_page->template findChild<T *>(QLatin1String(name));
    }

    SettingsFolder *m_folder = nullptr;
    Page *m_page = nullptr;
};
