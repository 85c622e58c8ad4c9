#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QDialogButtonBox;
class QDir;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Asks for a course name, checks it with the one course-name rule and
// creates the course's folder tree in "Classes": the course folder with
// "roster.txt" from the template, "Images", "SessionData" and an empty
// "SessionData/RemoteID.csv". Main thread only.
class CreateCourseDialog : public QDialog
{
    Q_OBJECT
public:
    // Results of createNewCourse.
    enum Result { Created = 0, Blank = 1, TooLong = 2, Exists = 3, NotPlain = 4, DiskError = 5 };

    static const QString roster;

    // classesDir is the start window's "Classes" folder; not owned.
    CreateCourseDialog(QDir *classesDir, QWidget *parent = nullptr);

    QString getLastCourse() const { return lastCourse; }
    // The message shown under the name field for a refused name.
    QString message(int result) const { return messages.value(result); }

    QLineEdit *nameField() const { return courseNameEdit; }
    QLabel *errorMessageLabel() const { return errorLabel; }

public slots:
    void createButtonClicked();
    void cancelButtonClicked();
    void courseLineModified(const QString &text);
    // Checks the name in the field and creates the course. A folder that
    // cannot be made shows the disk error box, removes what was made of the
    // course and answers DiskError; the program goes on.
    int createNewCourse();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool createCourseTree(const QString &name, QString *failure);
    void fillMessages();
    void retranslate();

    QMap<int, QString> messages;
    const QString imagesFolder = QStringLiteral("Images");
    const QString sessionDataFolder = QStringLiteral("SessionData");
    QDir *classesDir;
    QLabel *courseNameLabel;
    QLineEdit *courseNameEdit;
    QLabel *hintLabel;
    QLabel *errorLabel;
    QPushButton *createButton;
    QPushButton *cancelButton;
    QDialogButtonBox *buttonBox;
    QVBoxLayout *layout;
    QString lastCourse;
    int shownMessage = Created;
    const int maxLength = 255;
};
