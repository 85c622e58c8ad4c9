#ifndef MOBIVOXPAGE_H
#define MOBIVOXPAGE_H

#include "settings/ui/iwebvotingpage.h"

#include <QString>
#include <QWidget>

class MobivoxManager;
class SettingsWidget;
class TallyvoxSettings;
namespace Ui {
class MobivoxPage;
}

// The "Mobivox" tab of the course settings window: whether web voting is
// allowed in the current course and with which registration, and the button
// that edits it. Everything shown is read from the manager each time the page
// is shown. Main thread only.
class MobivoxPage : public QWidget, public IWebVotingPage
{
    Q_OBJECT
public:
    MobivoxPage(TallyvoxSettings* settings, MobivoxManager* manager, SettingsWidget* parent);
    ~MobivoxPage() override;

    QWidget* pageWidget() override { return this; }
    // True: the edit button opens the registration dialog; false (a class
    // session is open): it opens the close-polling warning.
    void enableModificationToServer(const bool& allowed) override;

    void updateValues();
    void showServerAlert(const bool& show);

public slots:
    void showMobivoxSettings();
    void showAlert();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Ui::MobivoxPage* ui;
    SettingsWidget* m_window;
    TallyvoxSettings* m_settings;
    MobivoxManager* m_manager;
    QString m_alertText;
};

#endif // MOBIVOXPAGE_H
