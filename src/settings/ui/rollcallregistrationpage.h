#pragma once

#include <QWidget>

class TallyvoxSettings;
namespace Ui {
class RollCallRegistrationPage;
}

// The "Roll Call" tab: what the roll-call display shows of each student, how
// long each group of students stays on it, and whether a registered student
// stays. Main thread only.
class RollCallRegistrationPage : public QWidget
{
    Q_OBJECT
public:
    RollCallRegistrationPage(TallyvoxSettings *settings, QWidget *parent = nullptr);
    ~RollCallRegistrationPage() override;

    void retrieveSettings();
    // Always true: nothing on this page can be refused.
    bool saveSettings();
    void retranslate();
    void cleanPointers() {}
    void setDefaultValues() {}
    void updateLMSModel() {}

public slots:
    void cleanPointersType(int) {}

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::RollCallRegistrationPage *ui;
    TallyvoxSettings *m_settings;
};
