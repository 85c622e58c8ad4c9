#ifndef ALLCOURSESMOBIVOXSETTINGS_H
#define ALLCOURSESMOBIVOXSETTINGS_H

#include <QDialog>

class MobivoxManager;
class TallyvoxSettings;
namespace Ui {
class AllCoursesMobivoxSettings;
}

// "Manage Tallyvox Courses": the instructor's other courses on the web voting
// service, each with a check box; "Disable Course(s)" deletes the ticked ones
// there. Opened from the registration dialog; main thread only.
class AllCoursesMobivoxSettings : public QDialog
{
    Q_OBJECT
public:
    AllCoursesMobivoxSettings(TallyvoxSettings* settings, MobivoxManager* manager, QDialog* parent);
    ~AllCoursesMobivoxSettings() override;

    // Lists the service's courses except the current one, all unticked.
    void showCourseList();

public slots:
    void deleteClicked();

private:
    Ui::AllCoursesMobivoxSettings* ui;
    TallyvoxSettings* m_settings;
    MobivoxManager* m_manager;
};

#endif // ALLCOURSESMOBIVOXSETTINGS_H
