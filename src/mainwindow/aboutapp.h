#pragma once

#include <QWidget>

class QMessageBox;
class QSvgWidget;
class QUrl;
class TallyvoxVariables;
class Ui_AboutApp;
class XdgLinkOpener;

// The About panel: the product logo, the application title with operating
// system, version and build, a link to the maker's web site, the rights
// notice and, in a build with the simulated base, a line saying so. Shown
// non-modally over the window that asks for it and kept for the next
// request; Close or Escape hide it. A link no browser could open is
// reported with its address. Main thread only.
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

    // Shows the panel centred over window (the screen's centre without one)
    // and brings it to the front.
    void showOver(QWidget *window);

    // "%1" the address.
    static const char *const NoBrowser;

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openLink(const QString &link);
    void linkFailed(const QUrl &url);
    void fitNotice();

    Ui_AboutApp *ui;
    XdgLinkOpener *linkOpener;
    QMessageBox *noBrowserBox = nullptr;
    TallyvoxVariables *variables;
    QSvgWidget *logo;
};
