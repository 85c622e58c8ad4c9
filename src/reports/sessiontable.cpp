/*
 * Builds the widgets of a session dialog and keeps a map from session index to title item beside
 * the table. Loading fills both from the builder; sorting may then move the rows freely, because
 * checking and reading go through the map and not through row numbers. Texts other than the column
 * titles stay empty until retranslate is called. The widgets are children of the dialog, which
 * also owns this object, so nothing is deleted by hand.
 */
#include "reports/sessiontable.h"

#include "reports/dlexportdata.h"
#include "reports/sessionpicklist.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

SessionTable::SessionTable(QDialog *dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
    auto *layout = new QVBoxLayout(dialog);
    promptLabel = new QLabel(dialog);
    QFont bold = promptLabel->font();
    bold.setBold(true);
    promptLabel->setFont(bold);
    layout->addWidget(promptLabel);

    auto *formatRow = new QHBoxLayout;
    formatCaption = new QLabel(dialog);
    formatLabel = new QLabel(dialog);
    formatRow->addWidget(formatCaption);
    formatRow->addWidget(formatLabel, 1);
    layout->addLayout(formatRow);

    table = new QTableWidget(dialog);
    table->setObjectName(QStringLiteral("sessionTable"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(true);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnCount(2);
    table->setSortingEnabled(true);
    // Sets the order that applies until the user clicks a header; each load sorts by whatever
    // column and order are current then.
    table->sortByColumn(0, Qt::DescendingOrder);
    layout->addWidget(table, 1);

    auto *buttons = new QHBoxLayout;
    selectAllButton = new QPushButton(dialog);
    deselectAllButton = new QPushButton(dialog);
    buttons->addWidget(selectAllButton);
    buttons->addWidget(deselectAllButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto *line = new QFrame(dialog);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttonBox);
    // Only Cancel is handled here; what OK does is left to the dialog.
    connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(selectAllButton, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(deselectAllButton, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    dialog->resize(520, 420);
    updateTableHeader();
}

SessionTable::~SessionTable() = default;

void SessionTable::retranslate(const QString &title, const QString &prompt)
{
    m_dialog->setWindowTitle(title);
    promptLabel->setText(prompt);
    formatCaption->setText(tr("File Format:"));
    selectAllButton->setText(tr("Select All"));
    deselectAllButton->setText(tr("Deselect All"));
    // Changes the caption only: the button stays the box's Ok button, so it can still be looked up
    // by that role.
    buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Next"));
    updateTableHeader();
}

void SessionTable::updateTableHeader()
{
    table->setHorizontalHeaderLabels({tr("Session Title"), tr("Date")});
}

void SessionTable::clearItems()
{
    // The table owns its items; clearContents deletes them.
    m_sessionItems.clear();
    table->clearContents();
}

bool SessionTable::loadTableData(const DLExportData &builder)
{
    const int count = builder.getNumOfSessions();
    // Tested before anything is cleared, so an empty builder leaves the former rows and their
    // check marks in place.
    if (count < 1)
        return false;
    clearItems();
    updateTableHeader();
    // With sorting on, setting an item could move its row at once, and the date, tool tip or
    // height meant for a session would land on another one. While it is off, the row number equals
    // the session index.
    table->setSortingEnabled(false);
    table->setRowCount(count);
    table->setColumnCount(2);
    for (const SessionPickList::Row &row : SessionPickList::rows(builder)) {
        const int index = row.index;
        auto *title = new QTableWidgetItem(row.title);
        title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        title->setCheckState(Qt::Unchecked);
        auto *dateItem = new QTableWidgetItem(row.date);
        dateItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        for (QTableWidgetItem *item : {title, dateItem}) {
            item->setToolTip(row.toolTip);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (row.unreadable) {
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
            }
        }
        // The map keeps the title item under the builder's index. If session 0 is later sorted to
        // row 5, key 0 still leads to its check box.
        m_sessionItems.insert(index, title);
        table->setItem(index, 0, title);
        table->setItem(index, 1, dateItem);
        table->setRowHeight(index, 30);
    }
    m_sessionCount = count;
    table->resizeColumnToContents(0);
    // Turning sorting on again sorts the filled rows at once by the current column and order.
    table->setSortingEnabled(true);
    return true;
}

void SessionTable::setAllChecked(bool checked)
{
    // Goes through the map, so a row that moves while its item changes is neither missed nor
    // visited twice.
    for (QTableWidgetItem *item : qAsConst(m_sessionItems))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QMap<int, QStringList> SessionTable::checkedSessions() const
{
    QMap<int, QStringList> selected;
    // The result is ordered by session index, whatever order the table shows.
    for (auto it = m_sessionItems.cbegin(); it != m_sessionItems.cend(); ++it)
        if (it.value()->checkState() == Qt::Checked)
            selected.insert(it.key(), {it.value()->text()});
    return selected;
}

void SessionTable::restorePosition()
{
    // The first call only records where the dialog was placed. Later calls move it back there, so
    // a move made by the user in between does not last into the next opening.
    if (!m_positioned) {
        m_savedPosition = m_dialog->pos();
        m_positioned = true;
    } else {
        m_dialog->move(m_savedPosition);
    }
}
