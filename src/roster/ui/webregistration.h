#pragma once

#include "roster/iregistrationcourse.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

class QTableWidget;
class TallyvoxSettings;
class Ui_WebRegistration;

// "Synchronize Web Registrations": one registration from the online service
// on the left, the whole course roster on the right with the likeliest
// student selected; the instructor picks the owner. The dialog writes
// nothing; the synchronisation reads its choice. Main thread only.
class WebRegistration : public QDialog, public IRegistrationMatcher
{
    Q_OBJECT
public:
    WebRegistration(const TallyvoxSettings *settings, QWidget *parent = nullptr);
    ~WebRegistration() override;

    // Shows one registration modally; returns once a button closed it.
    void displayWebRegistrationUI(const QString &clickerID, const QString &studentID,
                                  const QString &lastName, const QString &firstName);

    bool isIgnoreAll() const override { return ignoreAll; }
    void clearIgnoreAll() override { ignoreAll = false; }
    bool askMatch(const QString &clickerID, const QString &registeredStudentID, const QString &lastName,
                  const QString &firstName, QString *studentID) override;

    // Read by the caller after a display.
    bool matchAccepted = false;
    QString clickerID;
    QString matchedStudentID;
    bool ignoreAll = false;

    static QString displayText(const QString &firstName, const QString &lastName, const QString &studentID);

public slots:
    void acceptButtonClicked();
    void ignoreAllButtonClicked();
    void ignoreButtonClicked();
    void cancelButtonClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void loadUnmatchedRegistration(const QString &clickerID, const QString &text);
    void loadRoster(const QString &firstName, const QString &lastName);
    void updateUnmatchedRegistration();
    void fillRegistrationTable(bool selectFirst);
    void setUpList(QTableWidget *table, const QString &header);

    const TallyvoxSettings *m_settings;
    Ui_WebRegistration *m_ui;
    QStringList unmatchedRegistrations;
    QMap<QString, QString> rosterIDs;
};
