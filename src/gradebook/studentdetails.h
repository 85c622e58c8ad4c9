#pragma once

#include "registration/studentidmaps.h"
#include "gradebook/studentregistrationedit.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

class clsLectures;
class MobivoxManager;
class RemoteIDFileHandler;
class TallyvoxSettings;

namespace Ui {
class StudentDetails;
}

// A roster student's registered remote and Mobivox IDs: Add (through the ID
// entry dialog) and Remove wait for Save; Delete Student acts at once on a
// General roster. The opener reads changesSaved and studentDeleted after
// exec(). The decisions are StudentRegistrationEdit's. Main thread only.
class StudentDetails : public QDialog
{
    Q_OBJECT
public:
    using StudentInfo = ::StudentInfo;

    // Field positions in a line of a downloaded registration list.
    static constexpr int student_Registration_ClickerID = 1;
    static constexpr int student_Registration_FirstName = 2;
    static constexpr int student_Registration_LastName = 3;
    static constexpr int student_Registration_ID = 4;
    static constexpr int student_Registration_WhenRegistered = 5;

    // The course name, the integer and the map are not read; the pointers
    // are the gradebook's and not owned (manager may be null: no web check).
    StudentDetails(QString courseName, MobivoxManager *manager, TallyvoxSettings *settings,
                   clsLectures *lectures, int unused, StudentInfo student,
                   RemoteIDFileHandler *registrations, const QMap<QString, QStringList> &loans,
                   QWidget *parent = nullptr);
    ~StudentDetails() override;

    // True once Save wrote at least one addition or removal.
    bool changesSaved = false;
    // True once the student left the roster.
    bool studentDeleted = false;

    // For the ID entry dialog.
    void addClickerIdToListWidget(QString id);
    bool ifClickerIDAssingedToStudent(QString id);
    bool getRegisteredForWebClickerId(QString id);

    const StudentRegistrationEdit &edit() const { return m_edit; }

public slots:
    void addTallyvoxID();
    void removeRegisteredTallyvoxID();
    void deleteStudent();
    void saveButtonClicked();

private:
    void updateRemoveButton();
    void showError(const QString &title, const QString &text, const QString &reason);

    Ui::StudentDetails *ui;
    MobivoxManager *m_manager;
    TallyvoxSettings *m_settings;
    StudentRegistrationEdit m_edit;
};
