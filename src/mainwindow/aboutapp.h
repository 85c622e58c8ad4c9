#pragma once

#include <QWidget>

class QSvgWidget;
class TallyvoxVariables;
class Ui_AboutApp;

// The About panel: the product logo, the application title with operating
// system, version and build, a link to the maker's web site and the rights
// notice. Shown non-modally and kept for the next request. Main thread only.
class AboutApp : public QWidget
{
    Q_OBJECT
public:
    // variables is not owned.
    explicit AboutApp(TallyvoxVariables *variables, QWidget *parent = nullptr);
    ~AboutApp() override;

    // Fills the title text and the web site link again.
    void retranslate();

    QString aboutText() const;
    QString webSiteText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui_AboutApp *ui;
    TallyvoxVariables *variables;
    QSvgWidget *logo;
};
