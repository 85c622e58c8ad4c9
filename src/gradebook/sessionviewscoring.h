#pragma once

#include <QDialog>
#include <QString>

class clsLectures;
class clsSession;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleValidator;
class QGroupBox;
class QLabel;
class QLineEdit;
class TallyvoxSettings;

// Sets how one stored session is scored: participation points and their
// requirement, points for responding and for a correct response, and an
// optional cap. Done writes everything with one record write and stays open,
// saying why (the record gone, another program changing it) or "Error
// writing to disk", when that fails; Done is disabled while a
// field does not hold a number from 0 to 1000. Cancel writes nothing.
class SessionViewScoring : public QDialog
{
    Q_OBJECT
public:
    SessionViewScoring(const QString &courseName, TallyvoxSettings *settings, clsLectures *lectures,
                       int sessionIndex, bool updateGradebook, QWidget *parent = nullptr);
    ~SessionViewScoring() override;

    void retrieveSettings();
    bool needUpdateGradebookMainWin() const { return m_updateGradebook; }
    void retranslate();
    QAbstractButton *doneButton() const { return m_done; }

public slots:
    void showMax(bool on);
    void saveSettings();
    void pointsForRespondingChanged(const QString &text);
    void correctAnswerPointsChanged(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void retranslateForm();
    void updateTotal();
    void updateDoneButton();

    QString m_courseName;
    TallyvoxSettings *m_settings;
    clsLectures *m_lectures;
    int m_sessionIndex;
    clsSession *m_session = nullptr;
    int m_storedRequirement = -1; // SessionScoringValues::storedRequirement of the values shown
    bool m_updateGradebook;
    QDoubleValidator *m_validator = nullptr;

    QLabel *m_label = nullptr;
    QLineEdit *m_partPoints = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_label2 = nullptr;
    QComboBox *m_requirement = nullptr;
    QLabel *m_note = nullptr;
    QLineEdit *m_pointsForResponding = nullptr;
    QLabel *m_respondingLabel = nullptr;
    QLineEdit *m_correctAnswerPoints = nullptr;
    QLabel *m_correctLabel = nullptr;
    QLabel *m_totalPoints = nullptr;
    QLabel *m_totalLabel = nullptr;
    QCheckBox *m_limitTotal = nullptr;
    QLineEdit *m_maxPoints = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QAbstractButton *m_done = nullptr;
    QGroupBox *m_groupBox = nullptr;
    QGroupBox *m_perfGroupBox = nullptr;
};
