#pragma once

#include "gradebook/unregisteredremote.h"

#include <QDialog>
#include <QList>

class clsLectures;
class MobivoxManager;
class RemoteIDFileHandler;
class TallyvoxSettings;

namespace Ui {
class UnregisteredClicker;
}

// A remote that voted but belongs to no one: Save registers it to the chosen
// roster student, Remove takes its votes out of every stored session and
// closes. The opener reads remoteAssigned and remoteRemoved after exec(). The
// work is UnregisteredRemote's. Main thread only.
class UnregisteredClicker : public QDialog
{
    Q_OBJECT
public:
    // clicked: the table's text of the remote; students in roster row order.
    // The manager and the integer are not used; the pointers are the
    // gradebook's and not owned.
    UnregisteredClicker(QString clicked, QList<UnregisteredRemote::Student> students,
                        MobivoxManager *manager, TallyvoxSettings *settings, clsLectures *lectures,
                        int unused, RemoteIDFileHandler *registrations, QWidget *parent = nullptr);
    ~UnregisteredClicker() override;

    // True once Save appended the registration line.
    bool remoteAssigned = false;
    // True once the removal ran (the records may have changed).
    bool remoteRemoved = false;

    QString remoteId() const { return m_remote.remoteId(); }

public slots:
    void saveClickerID();
    // True when the removal was confirmed and every record was written.
    bool removeClickerID();

private:
    void showBox(const QString &title, int icon, const QString &text, const QString &informative);

    Ui::UnregisteredClicker *ui;
    TallyvoxSettings *m_settings;
    UnregisteredRemote m_remote;
};
