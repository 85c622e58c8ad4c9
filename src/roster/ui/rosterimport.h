#pragma once

#include <QDialog>
#include <QFileInfo>
#include <QStringList>

#include <functional>

class TallyvoxSettings;
class Ui_RosterImport;

// "Import LMS Roster": the instructor picks the LMS's roster export; a file
// that gives students under the parser of the LMS type in the settings is
// copied into the course folder under that type's roster file name. The
// gradebook builds one for each use and reloads after an accepted run.
// Main thread only.
class RosterImport : public QDialog
{
    Q_OBJECT
public:
    // Asks for one existing file; an empty answer is a cancelled dialog.
    using FilePicker =
        std::function<QString(QWidget *parent, const QString &title, const QString &filter)>;

    explicit RosterImport(TallyvoxSettings *settings, QWidget *parent = nullptr);
    ~RosterImport() override;

    // The format check; also sets the verified flag to its result.
    bool verifySourceFile(const QString &path);
    bool isVerified() const { return m_verified; }
    // Lines of the last checked file that give no student ("line N: reason").
    QStringList skippedLines() const { return m_skipped; }

    // The file dialog's filter for an LMS type.
    static QString fileFilter(quint32 lmsType);
    // Tests replace the file dialog.
    void setFilePicker(FilePicker picker);

public slots:
    void browseButtonClicked();
    void okButtonClicked();
    void cancelButtonClicked();
    void displayWindow();
    void retranslate();

protected:
    void changeEvent(QEvent *event) override;

private:
    void inform(const QString &title, const QString &text);
    QString tooLargeText() const;
    QString notAFileText() const;

    TallyvoxSettings *m_settings;
    Ui_RosterImport *m_ui;
    QFileInfo m_file;
    bool m_verified = false;
    QStringList m_skipped;
    FilePicker m_picker;
};
