#ifndef MOBIVOXSETTINGS_H
#define MOBIVOXSETTINGS_H

#include <QDialog>
#include <QString>

class IWebVotingRequests;
class MobivoxManager;
class MobivoxPage;
class QShowEvent;
class TallyvoxSettings;
namespace Ui {
class MobivoxSettings;
}

// "Mobivox Settings": the instructor's web voting account, names and school,
// and whether the current course takes part. Submit stores the account, then
// registers the course with the service (and removes it there again when "Not
// Allowed" is chosen). Cancel changes nothing. Created for one run by
// MobivoxManager::showSettings; main thread only. Service calls block it while
// they run.
class MobivoxSettings : public QDialog
{
    Q_OBJECT
public:
    // The e-mail fields' pattern: a local part of word characters, dots, plus
    // and minus signs, an "@", then dot-separated labels of word characters and
    // minus signs ending in a word-character label.
    static QString emailPattern();

    // page is the dialog's parent and is refreshed after a submit; controller
    // may be null (then the network check passes). None is owned.
    MobivoxSettings(MobivoxManager* manager, TallyvoxSettings* settings, IWebVotingRequests* controller,
                    MobivoxPage* page);
    ~MobivoxSettings() override;

    // Fills the form from the manager, and the school list from the service.
    void loadData();
    // False, after telling the instructor, at the first missing or mismatched
    // field; a ZIP typed without a lookup is looked up here.
    bool checkInput();
    // True without a controller or when the service answers; false after the
    // network message.
    bool checkNetworkConnectionWithMobivoxServer(bool force);

public slots:
    void lookUpSlot();
    void submitClicked();
    void manageClicked();
    void allowedToggled(bool value);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void warn(const QString& text, const QString& informativeText);

    Ui::MobivoxSettings* ui;
    MobivoxManager* m_manager;
    TallyvoxSettings* m_settings;
    IWebVotingRequests* m_controller;
    MobivoxPage* m_page;
    QString m_lookedUpZip;
};

#endif // MOBIVOXSETTINGS_H
