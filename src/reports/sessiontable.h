#pragma once

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QStringList>

class DLExportData;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// The session list shared by the export dialog and the session picker: a
// checkable title and a date per stored session, Select All, Deselect All and
// a button box whose OK button reads "Next". Main thread only.
class SessionTable : public QObject
{
    Q_OBJECT
public:
    explicit SessionTable(QDialog *dialog);
    ~SessionTable() override;

    // Fills the table from the builder's sessions as SessionPickList lists
    // them (an unreadable record marked so), every row unchecked; false,
    // table unchanged, when there is none.
    bool loadTableData(const DLExportData &builder);
    void updateTableHeader();
    void setAllChecked(bool checked);
    // Session index -> { title } of every checked row, by index.
    QMap<int, QStringList> checkedSessions() const;
    void retranslate(const QString &title, const QString &prompt);
    // Called from the dialog's showEvent: the first position is kept.
    void restorePosition();

    QLabel *promptLabel;
    QLabel *formatCaption;
    QLabel *formatLabel;
    QTableWidget *table;
    QPushButton *selectAllButton;
    QPushButton *deselectAllButton;
    QDialogButtonBox *buttonBox;

private:
    void clearItems();

    QDialog *m_dialog;
    QMap<int, QTableWidgetItem *> m_sessionItems; // title items; the date item follows in its row
    int m_sessionCount = 0;
    bool m_positioned = false;
    QPoint m_savedPosition;
};
