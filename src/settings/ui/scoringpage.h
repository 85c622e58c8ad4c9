#pragma once

#include <QWidget>

class QDoubleValidator;
class TallyvoxSettings;
namespace Ui {
class ScoringPage;
}

// The "Scoring" tab: participation points and their requirement, performance
// points per question and the optional cap per session. Numbers are shown and
// read in the interface's locale. Main thread only.
class ScoringPage : public QWidget
{
    Q_OBJECT
public:
    ScoringPage(TallyvoxSettings *settings, QWidget *parent = nullptr);
    ~ScoringPage() override;

    void retrieveSettings();
    void saveSettings();

public slots:
    // Checks the cap box and makes the cap editable (black) or not (grey).
    void showMax(bool flag);

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::ScoringPage *ui;
    TallyvoxSettings *m_settings;
    QDoubleValidator *m_pointsValidator;
    QDoubleValidator *m_maxValidator;
};
