#ifndef MOBIVOXMANAGER_H
#define MOBIVOXMANAGER_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>

class TallyvoxSettings;
class WebConfigManager;
class IWebVotingRequests;
class MobivoxSettings;
class MobivoxPage;

// The instructor's web voting account and the current course's registration
// with the web voting service. Reaches the service only through the Controller
// (its web voting requests).
// Every operation runs on the Qt main thread, except getEncodedUserInfo, which the
// web voting facade also calls from the web base's collector thread.
class MobivoxManager : public QObject
{
    Q_OBJECT
public:
    // configManager is not used: the manager owns the configuration file manager it creates.
    explicit MobivoxManager(TallyvoxSettings* settings, WebConfigManager* configManager = nullptr,
                            QObject* parent = nullptr);
    ~MobivoxManager() override;

    void injectController(IWebVotingRequests* controller);

    bool getMobivoxEnabled() const;
    void getMobivoxInfoInstr(QString& first, QString& middle, QString& last) const;
    void getMobivoxInfoInstr(QString& email, QString& password, QString& first, QString& middle,
                             QString& last) const;
    void getMobivoxInfoSchool(QString& zip, QString& schoolName) const;
    void getEncodedUserInfo(std::string& email, std::string& password) const;

    void loadData();
    void loadDataForOneCourse();
    QStringList getCoursesList();
    QStringList getUnivList(const QString& zip, MobivoxSettings* dialog);
    bool getRegisteredForWebClickerId(const QString& webClickerId, QString& studentId,
                                      QString& lastName, QString& firstName, QString& middleName,
                                      MobivoxSettings* dialog);
    bool getRegisteredForWebClickerId(const QString& webClickerId, const QString& studentId,
                                      const QString& lastName, const QString& firstName,
                                      const QString& middleName, MobivoxSettings* dialog);

    // False (and logged) when the configuration file could not be written.
    bool storeUserInfo(const QString& email, const QString& password);
    bool registerCourse(const QString& email, const QString& password, const QString& first,
                        const QString& middle, const QString& last, const QString& zip,
                        const QString& schoolName);
    bool deleteCourse(const QString& courseName);
    bool renameCourse(const QString& oldName, const QString& newName);

    // Runs the registration dialog over the page; true when it was submitted.
    // Defined beside the dialog, in the interface layer.
    bool showSettings(MobivoxPage* page);

private:
    enum class Query { AllCourses, OneCourse };
    void loadFromService(Query query);

    TallyvoxSettings* settings_;
    WebConfigManager* configManager_;
    IWebVotingRequests* controller_;
    QString email_;
    QString password_;
    QString firstName_;
    QString middleInitial_;
    QString lastName_;
    QString zip_;
    QString schoolName_;
    bool enabled_;
};

#endif // MOBIVOXMANAGER_H
