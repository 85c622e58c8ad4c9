#pragma once

#include <QDialog>

class StudentDetails;

namespace Ui {
class AddClickerID;
}

// One remote or Mobivox ID typed for the student of the details dialog that
// opens it: OK hands an acceptable ID (upper case) to that dialog and closes;
// anything else is answered by a box and the text stays for correcting. The
// verdict is ClickerIdEntry's. Main thread only.
class AddClickerID : public QDialog
{
    Q_OBJECT
public:
    explicit AddClickerID(StudentDetails *details);
    ~AddClickerID() override;

    QString getClickerID() const;
    // Judges the typed ID, says why it is refused, or hands it over.
    bool isClickerIDGood();
    void invalidEntryMessageBox(QString reason);
    // kind: "MobivoxID" or "RemoteID".
    void duplicateEntryMessageBox(QString kind);

public slots:
    void accept() override;

private:
    Ui::AddClickerID *ui;
    StudentDetails *m_details;
};
