/*
 * Lets the instructor pick a roster file, checks it against the LMS type in the settings and
 * copies it into the current course folder. Browsing stores the choice in m_file, the check result
 * in m_verified and the rejected lines in m_skipped. The OK button relies on that state, so an
 * import needs a successful browse first. A successful import closes the dialog as accepted, while
 * failures show a message and leave it open.
 */
#include "roster/ui/rosterimport.h"

#include "foundation/iuserprompt.h"
#include "roster/lmsmanagement.h"
#include "roster/rosterfile.h"
#include "settings/tallyvoxsettings.h"
#include "ui_rosterimport.h"

#include <QEvent>
#include <QFileDialog>
#include <QPushButton>

namespace {
// Blocks until the file dialog closes; an empty string means that nothing was chosen.
QString pickWithDialog(QWidget *parent, const QString &title, const QString &filter)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setNameFilter(filter);
    dialog.setWindowTitle(title);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::Sheet);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
}

RosterImport::RosterImport(TallyvoxSettings *settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_ui(new Ui_RosterImport)
    , m_picker(pickWithDialog)
{
    // Creates the child widgets, so it must run before any of them is used below.
    m_ui->setupUi(this);
    QPushButton *ok = m_ui->buttonBox->button(QDialogButtonBox::Ok);
    ok->setText(tr("Import"));
    connect(ok, &QPushButton::clicked, this, &RosterImport::okButtonClicked);
    connect(m_ui->buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &RosterImport::cancelButtonClicked);
    connect(m_ui->cmdBrowse, &QPushButton::clicked, this, &RosterImport::browseButtonClicked);
    // The path field is only filled after a successful check, so typing in it must not be
    // possible.
    m_ui->txtPath->setReadOnly(true);
    m_ui->txtPath->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Return should open the file picker until a file has passed the check. Auto-default is
    // switched off as well, because Qt would otherwise make this button the default as soon as it
    // gets the focus.
    ok->setDefault(false);
    ok->setAutoDefault(false);
    m_ui->cmdBrowse->setDefault(true);
}

RosterImport::~RosterImport()
{
    // Frees only the structure of widget pointers; the widgets are children of the dialog and go
    // with it.
    delete m_ui;
}

QString RosterImport::fileFilter(quint32 lmsType)
{
    // Only narrows what the picker lists; whether the content fits the type is decided by
    // verifySourceFile.
    return lmsType == 6 ? tr("Text Files (*.txt)") : tr("Comma Separated Files (*.csv)");
}

void RosterImport::setFilePicker(FilePicker picker)
{
    // Replaces the file dialog as the source of the path. The picker must return an empty string
    // for a cancelled choice.
    m_picker = std::move(picker);
}

void RosterImport::inform(const QString &title, const QString &text)
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Information;
    box.title = title;
    box.text = text;
    box.parent = this;
    box.sheet = true;
    UserPrompt::instance()->askBox(box);
}

QString RosterImport::tooLargeText() const
{
    // Names the file in m_file, which must be set before the call. The limit is shown in whole
    // MiB, here 64.
    return tr("The file %1 is larger than %2 MiB, more than any roster holds, and is not read.")
        .arg(m_file.fileName())
        .arg(RosterFile::kMaxBytes / (1024 * 1024));
}

QString RosterImport::notAFileText() const
{
    return tr("%1 is not a regular file (a device or a pipe, for example) and is not read.")
        .arg(m_file.fileName());
}

void RosterImport::browseButtonClicked()
{
    const quint32 type = m_settings->getLMSType();
    // Cleared before picking, so after a cancelled choice okButtonClicked refuses to import, even
    // if an earlier file had passed.
    m_ui->txtPath->clear();
    const QString picked = m_picker(this, windowTitle(), fileFilter(type));
    if (picked.isEmpty())
        return;
    // Set before the read because the refusal messages take the file name from it.
    m_file = QFileInfo(picked);
    QByteArray bytes;
    const RosterFile::ReadResult read = RosterFile::read(picked.trimmed(), &bytes);
    // Only size and kind get their own messages here. An unreadable file goes on to the check,
    // yields no lines there and ends in the format message.
    if (read == RosterFile::ReadResult::TooLarge || read == RosterFile::ReadResult::NotAFile) {
        m_verified = false;
        m_skipped.clear();
        inform(tr("Roster File"), read == RosterFile::ReadResult::TooLarge ? tooLargeText() : notAFileText());
        return;
    }
    if (verifySourceFile(picked.trimmed())) {
        m_ui->txtPath->setPlainText(m_file.fileName().trimmed());
        // With a checked file chosen, Return now imports instead of browsing.
        QPushButton *ok = m_ui->buttonBox->button(QDialogButtonBox::Ok);
        ok->setDefault(true);
        ok->setFocus();
        if (!m_skipped.isEmpty()) {
            // Keeps the box short for badly damaged files: of 14 skipped lines, 10 are listed,
            // followed by "and 4 more".
            const int shown = qMin(m_skipped.size(), 10);
            QString text = tr("Some lines of this file name no student and are left out of the roster:");
            for (int i = 0; i < shown; ++i)
                text += QLatin1Char('\n') + m_skipped.at(i);
            if (shown < m_skipped.size())
                text += QLatin1Char('\n') + tr("and %1 more").arg(m_skipped.size() - shown);
            inform(tr("Roster File"), text);
        }
    } else {
        inform(tr("Incorrect Roster File Format"),
               tr("The roster file format chosen does not match the LMS selected in settings. Please "
                  "check your file and try again."));
    }
}

bool RosterImport::verifySourceFile(const QString &path)
{
    m_verified = false;
    // The check appends to this list, so lines of a previously chosen file would remain without
    // the clearing.
    m_skipped.clear();
    m_verified = RosterFile::verify(m_settings->getLMSType(), path, &m_skipped);
    return m_verified;
}

void RosterImport::okButtonClicked()
{
    // Both tests are needed: m_verified can still be true from an earlier file when a later browse
    // was cancelled, but the path field is then empty.
    if (!m_verified || m_ui->txtPath->toPlainText().trimmed().isEmpty()) {
        inform(tr("No file selected"), tr("Please select a valid roster file and try again."));
        return;
    }
    // Built from m_file because the path field shows only the file name, without its folder.
    const QString source = m_file.absolutePath() + QLatin1Char('/') + m_file.fileName();
    switch (RosterFile::import(m_settings->getLMSType(), source, m_settings->getCurrentCoursePath())) {
    case RosterFile::ImportResult::Imported:
    // The chosen file already is the course's roster, so there is nothing to copy and the import
    // counts as done.
    case RosterFile::ImportResult::SameFile:
        done(QDialog::Accepted);
        return;
    case RosterFile::ImportResult::WriteFailed:
        inform(tr("Error"), tr("Error writing to disk"));
        return;
    case RosterFile::ImportResult::TooLarge:
        // Grown since it was chosen.
        inform(tr("Roster File"), tooLargeText());
        return;
    case RosterFile::ImportResult::NotAFile:
        // Replaced since it was chosen.
        inform(tr("Roster File"), notAFileText());
        return;
    // No target means that the LMS type has no roster file name or the course folder is blank.
    case RosterFile::ImportResult::NoTarget:
    case RosterFile::ImportResult::ReadFailed:
        inform(tr("Error"), tr("Error copying file."));
        return;
    }
}

void RosterImport::cancelButtonClicked()
{
    done(QDialog::Rejected);
}

void RosterImport::displayWindow()
{
}

void RosterImport::retranslate()
{
}

void RosterImport::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Import LMS Roster"));
        m_ui->grpLocateFile->setTitle(tr("Select a LMS Roster file to import"));
        m_ui->cmdBrowse->setText(tr("Browse"));
    }
    // Called for every event, so QDialog still does its own handling of language and other
    // changes.
    QDialog::changeEvent(event);
}
