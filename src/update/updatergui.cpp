/*
 * Shows one update from the check to the installation. setReadyForInfo judges the server's answer
 * and hands address, sizes and name to the downloader and installer, so the Update button only has
 * to start the download. The downloader then calls back for progress, failure and the start of the
 * installation. Cancel, Escape and closing all go through giveUp, which stops the download and
 * triggers the cancel action for whoever listens. A disabled cancel button marks a running
 * installation and blocks all three. initGUI returns the window to its checking state.
 */
#include "update/updatergui.h"

#include "foundation/tallyvoxvariables.h"
#include "update/firmwareserver.h"
#include "update/iupdater.h"
#include "update/packageunpacker.h"
#include "update/updatechangenotes.h"
#include "update/updatedownloadmanager.h"
#include "update/updatexmlparser.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

UpdaterGUI::UpdaterGUI(IUpdater *updater, UpdateDownloadManager *downloads, TallyvoxVariables *variables,
                       QWidget *parent)
    : QDialog(parent)
    , m_installer(updater)
    , m_downloader(downloads)
    , m_variables(variables)
{
    // The actions come first because translateTexts sets their texts; the form follows, and
    // initGUI needs both the stored texts and the widgets.
    m_update = new QAction(this);
    m_cancel = new QAction(this);
    translateTexts();
    buildForm();
    // Either partner may be null. The downloader keeps a plain pointer to this window and calls it
    // during a download, so the window must outlive that download.
    if (m_installer)
        m_installer->setView(this);
    if (m_downloader)
        m_downloader->setViewReference(this);
    for (QAction *action : {m_update, m_cancel}) {
        action->setAutoRepeat(false);
        action->setCheckable(false);
    }
    initGUI();
    m_updateButton->setDefault(true);
    connect(m_updateButton, &QPushButton::clicked, this, &UpdaterGUI::updateClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &UpdaterGUI::cancelClicked);
    connect(m_details, &QPushButton::clicked, this, &UpdaterGUI::showHideDetails);
}

// Built before the interface language is applied, so read again when it is.
void UpdaterGUI::translateTexts()
{
    const QString appName = m_variables ? m_variables->appName : QString();
    const QString appTitle = m_variables ? m_variables->appTitle : QString();
    m_megabyte = tr("MB", "MegaByte abbreviation");
    m_checking = tr("Checking for available updates ...");
    m_upToDate = tr("Your %1 software is up to date.").arg(appName);
    m_newVersion = tr("A new version of %1 is available. \nWould you like to download it now?").arg(appTitle);
    m_installNote = tr("Your class data and settings will not be overwritten and your current version will be "
                       "archived to allow you to easily revert back if needed.");
    // The place markers stay in the stored text; setNoUpdatesAvailable fills in title and version
    // when it shows it.
    m_currentVersion = tr("%1 v%2 \nThis version of the software is the most current version at this time.");
    m_update->setText(tr("Update %1").arg(appName));
    m_cancel->setText(tr("Cancel update"));
}

void UpdaterGUI::buildForm()
{
    setObjectName(QStringLiteral("UpdaterGUI"));
    setWindowModality(Qt::ApplicationModal);
    resize(550, 638);
    setMinimumSize(550, 210);
    setMaximumHeight(638);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setFixedSize(68, 68);
    m_icon->setAlignment(Qt::AlignCenter);
    // The icon below is loaded from the embedded files, so they must be reachable first.
    UpdateChangeNotes::initResources();
    m_icon->setPixmap(QPixmap(QStringLiteral(":/resources/images/WebUpdateIcon.png")));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setMinimumWidth(392);
    // The application's name inside it makes a long line in Portuguese.
    m_title->setWordWrap(true);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setMinimumHeight(30);
    m_message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_message->setWordWrap(true);

    // One row for the one offered version; the three columns match the cells that setReadyForInfo
    // fills.
    m_table = new QTableWidget(1, 3, this);
    m_table->setObjectName(QStringLiteral("tableVersion"));
    m_table->setFixedHeight(80);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setDefaultSectionSize(220);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setShowGrid(false);

    m_notes = new QTextEdit(this);
    m_notes->setObjectName(QStringLiteral("rssText"));
    m_notes->setReadOnly(true);
    m_notes->setFont(QFont(QStringLiteral("Lucida Grande"), 13));
    m_archive = new QCheckBox(this);
    m_archive->setObjectName(QStringLiteral("archive"));
    m_archive->setChecked(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setValue(0);
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("progressBarLabel"));
    m_details = new QPushButton(this);
    m_details->setObjectName(QStringLiteral("details"));
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_updateButton = new QPushButton(this);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));

    auto *main = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *iconColumn = new QVBoxLayout;
    iconColumn->addWidget(m_icon);
    iconColumn->addStretch();
    auto *textColumn = new QVBoxLayout;
    textColumn->addWidget(m_title);
    textColumn->addWidget(m_message);
    head->addLayout(iconColumn);
    head->addLayout(textColumn);
    main->addLayout(head);
    main->addWidget(m_table);
    main->addWidget(m_notes);
    main->addWidget(m_archive);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress);
    progressRow->addWidget(m_progressLabel);
    progressRow->addStretch();
    main->addLayout(progressRow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_details);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_updateButton);
    main->addLayout(buttons);
    retranslateForm();
}

// Writes the form's starting texts over whatever is shown. Called at the end of buildForm and
// again after a language change.
void UpdaterGUI::retranslateForm()
{
    setWindowTitle(tr("%1 Software Update").arg(m_variables ? m_variables->appName : QString()));
    m_table->setHorizontalHeaderLabels({tr("Name"), tr("Release Date"), tr("Size")});
    m_title->setText(tr("Checking for available updates ..."));
    m_message->setText(tr("Updates will replace your current version. \nYour class data and settings are not "
                          "overwritten and you can choose to archive current version."));
    m_notes->clear();
    m_archive->setText(tr("Archive current version"));
    m_progressLabel->setText(QStringLiteral("[--/--]"));
    m_details->setText(tr("Show Details"));
    m_cancelButton->setText(tr("Not Now"));
    m_updateButton->setText(tr("Update"));
}

QAction *UpdaterGUI::getAction(int menuIndex) const
{
    switch (menuIndex) {
    case UpdateAction:
        return m_update;
    case CancelUpdateAction:
        return m_cancel;
    default:
        return nullptr;
    }
}

// The checking state: Update stays off until setReadyForInfo has found an offer that fits on the
// disk. Whether the details are visible follows m_detailsShown, so a caller that wants them closed
// clears the flag first.
void UpdaterGUI::initGUI()
{
    m_notes->setVisible(m_detailsShown);
    m_table->setVisible(m_detailsShown);
    m_archive->setVisible(m_detailsShown);
    m_table->clearContents();
    m_progress->hide();
    m_progressLabel->hide();
    // Equal limits turn the bar into a busy indicator; setReadyForInfo and updateProgressBar give
    // it a real maximum again.
    m_progress->setRange(0, 0);
    m_progressLabel->setText(QStringLiteral("[-- %1 / -- %1]").arg(m_megabyte));
    m_updateButton->show();
    m_details->show();
    m_title->setText(m_checking);
    m_message->setText(m_installNote);
    m_notes->setEnabled(true);
    m_updateButton->setText(tr("Update"));
    m_cancelButton->setText(tr("Not Now"));
    m_details->setText(tr("Show Details"));
    m_details->setEnabled(true);
    m_archive->setEnabled(true);
    m_cancelButton->setEnabled(true);
    m_cancel->setEnabled(true);
    m_updateButton->setEnabled(false);
    adjustSize();
}

// Leaves by one of four ways: an unreadable answer, no update, impossible sizes, or an offer. An
// empty refusal means that the server was not reached or gave no usable answer; otherwise it is
// the address marker or the reason the certificate was refused. The two error ways tell the user
// first and then give up, while an offer too big for the disk stays on show with Update disabled.
void UpdaterGUI::setReadyForInfo(const QByteArray &answer, const QString &refusal)
{
    m_lastAnswer = answer;
    UpdateXmlParser reader(answer, m_variables);
    if (!reader.isParseOk()) {
        m_updateButton->setEnabled(false);
        // A refused certificate or address is no network failure: trying again later
        // would not help.
        QString text;
        if (refusal.isEmpty())
            text = tr("An error occurred when trying to contact the update server.\n\nUpdate canceled.");
        else if (refusal == FirmwareServer::AddressNotHttps)
            text = tr("The update server's address was refused (it does not start with https://), so nothing was "
                      "downloaded from it. Please ask your system administrator about the server's address.\n\n"
                      "Update canceled.");
        else
            text = tr("The update server's certificate was refused (%1), so nothing was downloaded from it. "
                      "Please ask your system administrator about the server's certificate.\n\nUpdate canceled.")
                       .arg(refusal);
        inform(QMessageBox::Warning, tr("Software update error"), text);
        giveUp();
        return;
    }
    m_progress->setMaximum(100);
    if (!reader.isUpdateFound()) {
        setNoUpdatesAvailable();
        return;
    }
    // Figures no package can have are no offer: a damaged document.
    if (!UpdateDownloadManager::possiblePackageSizeKb(reader.getPackageSizeKb())
        || reader.getSizeKb() < 0 || reader.getSizeKb() > PackageUnpacker::MaxUnpackedBytes / 1000) {
        m_updateButton->setEnabled(false);
        inform(QMessageBox::Warning, tr("Software update error"),
               tr("The update information is damaged: it announces a size no update package can have.\n\n"
                  "Update canceled."));
        giveUp();
        return;
    }
    m_title->setText(m_newVersion);
    m_message->setText(m_installNote);
    m_notes->setEnabled(true);
    // render gives an empty text when it fails, so the offer stands with empty notes.
    m_notes->setHtml(evaluateText(reader.getFullChangeNotes()));
    if (m_downloader) {
        // Stored now for the later click, and still there for a retry: neither updateClicked nor
        // reStartUpdateProcess passes them again.
        m_downloader->setTarget(reader.getUrl());
        m_downloader->setExpectedSizeKb(reader.getPackageSizeKb());
    }
    if (m_installer) {
        m_installer->setPackageName(reader.getPackageName());
        m_installer->setPackageVersion(reader.getVersion());
        m_installer->setUnpackedSizeKb(reader.getSizeKb());
    }

    // Zero counts as unknown, whether no function is set or it returned 0, and the figure from the
    // variables is used instead. If that is 0 too, an update of any positive size is refused.
    quint64 freeKb = m_freeSpaceKb ? m_freeSpaceKb() : 0;
    if (freeKb == 0 && m_variables)
        freeKb = m_variables->freeDiskSpaceKB;
    if (!enoughSpace(reader.getSizeKb(), reader.getPackageSizeKb(), freeKb)) {
        inform(QMessageBox::Information, tr("Warning: not enough space on disk"),
               tr("More space is required to perform the update."));
        m_updateButton->setEnabled(false);
    } else {
        m_updateButton->setEnabled(true);
    }
    const QString title = m_variables ? m_variables->appTitle : QString();
    const QStringList cells{QStringLiteral("%1 v%2").arg(title, reader.getVersion()), reader.getDate(),
                            QStringLiteral("%1 %2").arg(reader.getSize(), m_megabyte)};
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        // Without the editable flag the user can select the cells but not change them.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // The table takes ownership of the item and deletes the one it replaces, so a repeated
        // check leaks nothing.
        m_table->setItem(0, column, item);
    }
    m_table->setCurrentCell(0, 0);
    // The name and the date at their default widths pushed the size out of
    // sight: the table asks for room for all three.
    m_table->resizeColumnToContents(1);
    const QHeaderView *header = m_table->horizontalHeader();
    // QTableView makes sizeHintForColumn protected while QAbstractItemView has it public, so the
    // call goes through the base class.
    const QAbstractItemView *view = m_table;
    int columns = 0;
    for (int column = 0; column < 3; ++column)
        columns += qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    // The frame is counted on both sides: columns of 200, 90 and 70 with a frame of 1 ask for 362
    // pixels.
    m_table->setMinimumWidth(columns + 2 * m_table->frameWidth());
    adjustSize();
}

// Package and unpacked files lie on the disk together, plus a margin of 5 percent: 40,000 kB and
// 10,000 kB need 52,500 kB, so 52,000 free is refused and 53,000 is enough. The sum is made in
// doubles and cannot overflow as integers could.
bool UpdaterGUI::enoughSpace(qint64 sizeKb, qint64 packageSizeKb, quint64 freeKb)
{
    const double needed = (double(sizeKb) + double(packageSizeKb)) * 1.05;
    return needed <= double(freeKb);
}

void UpdaterGUI::setNoUpdatesAvailable()
{
    m_title->setText(m_upToDate);
    m_message->setText(m_currentVersion.arg(m_variables ? m_variables->appTitle : QString(),
                                            m_variables ? m_variables->appVersion : QString()));
    m_notes->setEnabled(false);
    m_updateButton->setEnabled(false);
    m_details->setEnabled(false);
    // The button keeps its connection: Close still runs giveUp, so the cancel action is triggered
    // here too.
    m_cancelButton->setText(tr("Close"));
    // The list type is spelt out because the widgets are of different classes, from which the
    // compiler cannot deduce one element type.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_notes, m_archive, m_progress, m_progressLabel,
                                                            m_updateButton, m_details})
        widget->hide();
}

QString UpdaterGUI::evaluateText(const QString &document)
{
    return UpdateChangeNotes::render(document);
}

void UpdaterGUI::resetProgress()
{
    m_progress->setValue(0);
    m_progress->hide();
    m_progressLabel->setText(QStringLiteral("[-- %1 / -- %1]").arg(m_megabyte));
    m_progressLabel->hide();
}

// Called once the request is open. Update is locked against a second start, while Cancel stays
// usable and stops the download.
void UpdaterGUI::setReadyForDownload()
{
    resetProgress();
    m_updateButton->setEnabled(false);
    m_updateButton->setText(tr("Downloading ..."));
    m_cancelButton->setText(tr("Cancel Update"));
    m_cancelButton->setEnabled(true);
    m_cancel->setEnabled(true);
}

// An unknown total arrives as -1: the bar is shown, but its value and figures stay as they were.
// With 2,500,000 of 5,000,000 bytes the bar stands at 50 and the label reads "[2.5 MB/ 5.0 MB]" in
// English, a megabyte being 1,000,000 bytes.
void UpdaterGUI::updateProgressBar(qint64 bytesReceived, qint64 bytesTotal)
{
    m_progress->show();
    m_progressLabel->show();
    if (bytesTotal < bytesReceived || bytesReceived <= 0 || bytesTotal <= 0)
        return;
    m_progress->setMaximum(100);
    m_progress->setValue(int(bytesReceived * 100 / bytesTotal));
    // A default QLocale follows the application's locale, which decides between 2.5 and 2,5.
    const QLocale shown;
    m_progressLabel->setText(QStringLiteral("[%1 %2/ %3 %2]")
                                 .arg(shown.toString(bytesReceived / 1000000.0, 'f', 1), m_megabyte,
                                      shown.toString(bytesTotal / 1000000.0, 'f', 1)));
}

void UpdaterGUI::setReadyForInstall()
{
    // The box is read only now, so the user can change the choice while the download runs; after
    // this it is locked.
    if (m_installer)
        m_installer->setArchive(m_archive->isChecked());
    m_archive->setEnabled(false);
    m_updateButton->setText(tr("Installing ..."));
    m_updateButton->setEnabled(false);
    // closeEvent and reject read this button's state to know that an installation is running, so
    // it must stay disabled until that ends.
    m_cancelButton->setEnabled(false);
    m_cancel->setEnabled(false);
}

void UpdaterGUI::downloadFailed(const QString &error)
{
    // The figures of the failed attempt would read as progress.
    resetProgress();
    // Blocks until the user has closed the message; the buttons come back only afterwards. Address
    // and size are still with the downloader, so Update can simply be clicked again.
    inform(QMessageBox::Warning, tr("Software update error"), error);
    m_updateButton->setText(tr("Update"));
    m_updateButton->setEnabled(true);
    m_cancelButton->setText(tr("Not Now"));
    m_cancelButton->setEnabled(true);
    m_cancel->setEnabled(true);
}

void UpdaterGUI::updateClicked()
{
    if (m_downloader)
        m_downloader->startDownloadUpdate();
}

void UpdaterGUI::giveUp()
{
    // The download is stopped before the action is triggered, so its listeners find none open.
    // abortDownload does nothing when no download runs.
    if (m_downloader)
        m_downloader->abortDownload();
    m_cancel->trigger();
    // Cleared before initGUI, which reads it to hide the details.
    m_detailsShown = false;
    initGUI();
}

// Unlike reject, this does not hide the window itself; that is left to the listeners of the cancel
// action.
void UpdaterGUI::cancelClicked()
{
    giveUp();
}

void UpdaterGUI::showHideDetails()
{
    if (m_detailsShown) {
        m_table->hide();
        m_notes->hide();
        m_details->setText(tr("Show Details"));
        m_archive->hide();
    } else {
        m_table->show();
        m_notes->show();
        m_details->setText(tr("Hide Details"));
        m_archive->show();
    }
    // Flipped last, since the branches above act on the old state; adjustSize then fits the window
    // to what is left visible.
    m_detailsShown = !m_detailsShown;
    adjustSize();
}

void UpdaterGUI::closeEvent(QCloseEvent *event)
{
    // Closing while the install runs would leave it without its window.
    if (!m_cancelButton->isEnabled()) {
        event->ignore();
        return;
    }
    // Closing the window counts as Cancel and takes the same steps before the event is accepted.
    giveUp();
    event->accept();
}

void UpdaterGUI::reject()
{
    // Escape is Cancel: the download stops and the state machine is told.
    // While the install runs there is nothing to cancel.
    if (!m_cancelButton->isEnabled())
        return;
    giveUp();
    QDialog::reject();
}

void UpdaterGUI::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The stored texts are read again as well, because later states such as initGUI take their
        // wording from them.
        translateTexts();
        retranslateForm();
    }
    QDialog::changeEvent(event);
}

// exec runs its own event loop and returns when the box is closed, so callers go on only after the
// user has read the text.
void UpdaterGUI::inform(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, this);
    box.exec();
}

// setReadyForInstall disabled the cancel action. It is enabled before the trigger because Qt may
// ignore a disabled action, and the listeners would then not hear of the end.
void UpdaterGUI::exitFromInstallation()
{
    m_cancel->setEnabled(true);
    m_cancel->trigger();
    initGUI();
}

// initGUI unlocks Cancel before the new attempt. startDownloadUpdate then either installs a kept
// package from a timer, after this call has returned, or downloads again with the address and size
// it still holds.
void UpdaterGUI::reStartUpdateProcess()
{
    m_cancel->setEnabled(true);
    initGUI();
    if (m_downloader)
        m_downloader->startDownloadUpdate();
}
