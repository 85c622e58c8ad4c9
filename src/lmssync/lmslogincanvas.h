#pragma once

#include <QDialog>
#include <QString>

class LMSIntegrator;
class TallyvoxSettings;
class TallyvoxVariables;
namespace Ui {
class LmsLoginCanvas;
}

// The Canvas login: user name, access token and security key. A stored token
// shows masked in a locked field until Reset Token erases it. Log In checks
// the three with Canvas, saves them only when the instructor asks to (and
// clears them otherwise), then confirms the stored LMS course into the
// caller's connector or lets the instructor pick one. Callers read
// m_bCancelled and their connector after exec(). Main thread only.
class LmsLoginCanvas : public QDialog
{
    Q_OBJECT
public:
    // integrator may be null: the instructor then picks the course.
    LmsLoginCanvas(TallyvoxSettings *settings, TallyvoxVariables *variables, LMSIntegrator *integrator,
                   QWidget *parent = nullptr);
    ~LmsLoginCanvas() override;

    bool m_bCancelled = false;

    // The help text of a "What is this?" link, chosen by how its target ends.
    static QString helpText(const QString &link);

public slots:
    void loginButtonClicked();
    void cancelButtonClicked();
    void on_link_Clicked(QString pVarLink);
    void on_Reset_Token(QString pVarLink);

private:
    bool tokenMasked() const;

    Ui::LmsLoginCanvas *form;
    TallyvoxVariables *variables;
    TallyvoxSettings *settings;
    LMSIntegrator *integrator;
};
