#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class TallyvoxSettings;
class TallyvoxVariables;
namespace Ui {
class LMSSelectCourse;
}

// Lets the instructor pick, from the LMS's course list, the LMS course of the
// current course. Select stores the pick (id "|" shown text) in the course
// settings and writes them; Log Out only sets m_bLoggedOut. exec() returns
// Rejected whatever happened. Main thread only.
class LMSSelectCourse : public QDialog
{
    Q_OBJECT
public:
    LMSSelectCourse(TallyvoxSettings *settings, TallyvoxVariables *variables, QMap<QString, QString> courses,
                    QWidget *parent = nullptr);
    ~LMSSelectCourse() override;

    bool m_bLoggedOut = false;

public slots:
    void selectButtonClicked();
    void logOutButtonClicked();

private:
    Ui::LMSSelectCourse *form;
    TallyvoxSettings *settings;
    TallyvoxVariables *variables;
    QMap<QString, QString> courses;
};
