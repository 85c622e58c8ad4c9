#pragma once

#include <QByteArray>
#include <QDialog>
#include <QMessageBox>

#include <functional>

class IUpdater;
class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextEdit;
class TallyvoxVariables;
class UpdateDownloadManager;

// The software update window: shows the check, the offer (version, date,
// size, change notes), the download's progress and the install, drives the
// downloader and passes the archive choice to the installer. Giving up
// (cancel, close, an unreadable answer, leaving a failed install) triggers
// the cancel action, on which the state machine leaves the update state.
// Main thread only.
class UpdaterGUI : public QDialog
{
    Q_OBJECT
public:
    enum ActionMenu { UpdateAction = 0, CancelUpdateAction = 1 };

    // None of the pointers is owned; each may be null in tests.
    UpdaterGUI(IUpdater *updater, UpdateDownloadManager *downloads, TallyvoxVariables *variables,
               QWidget *parent = nullptr);

    // "Update %1" for 0, "Cancel update" for 1, null otherwise.
    QAction *getAction(int menuIndex) const;

    // The whole update-information answer; empty when the request failed,
    // with why the server's certificate was refused when that was the cause.
    void setReadyForInfo(const QByteArray &answer, const QString &refusal = QString());
    void setReadyForDownload();
    void updateProgressBar(qint64 bytesReceived, qint64 bytesTotal);
    void setReadyForInstall();
    // A download ended without a package: says why and offers it again.
    void downloadFailed(const QString &error);

    // Called by the installer after a rollback, as the user chose.
    void exitFromInstallation();
    void reStartUpdateProcess();

    // The change notes of an update-information document as rich text.
    static QString evaluateText(const QString &document);
    // Measures the working folder's free space (units of 1000 bytes, 0 when
    // unknown) as the update information arrives: a teacher may have freed
    // some since the program started, whose figure stands in without one.
    void setFreeSpaceProbe(std::function<quint64()> probe) { m_freeSpaceKb = std::move(probe); }
    // Whether the update fits: both sizes plus 5 % within the free space.
    static bool enoughSpace(qint64 sizeKb, qint64 packageSizeKb, quint64 freeKb);

public slots:
    void updateClicked();
    void cancelClicked();
    void showHideDetails();
    // Escape: as Cancel, ignored while installing.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Shows a message box; tests record it instead.
    virtual void inform(QMessageBox::Icon icon, const QString &title, const QString &text);

private:
    void buildForm();
    void retranslateForm();
    void translateTexts();
    void initGUI();
    void setNoUpdatesAvailable();
    void giveUp();
    void resetProgress();

    IUpdater *m_installer;
    UpdateDownloadManager *m_downloader;
    TallyvoxVariables *m_variables;
    std::function<quint64()> m_freeSpaceKb;
    QAction *m_update;
    QAction *m_cancel;
    QByteArray m_lastAnswer;
    bool m_detailsShown = false;

    QString m_megabyte;
    QString m_checking;
    QString m_upToDate;
    QString m_newVersion;
    QString m_installNote;
    QString m_currentVersion;

    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QTableWidget *m_table = nullptr;
    QTextEdit *m_notes = nullptr;
    QCheckBox *m_archive = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressLabel = nullptr;
    QPushButton *m_details = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_updateButton = nullptr;
};
