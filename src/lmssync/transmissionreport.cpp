#include "lmssync/transmissionreport.h"

#include "foundation/displayformats.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const int kColumns = 6;
const int kScoreColumn = 5;
// A column as wide as its header and its texts, but a long issue text does
// not push the others out of sight; its tooltip shows it whole.
const int kWidestColumn = 360;
}

TransmissionReport::TransmissionReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TransmissionReport"));
    setWindowFlags((windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
                   & ~Qt::WindowContextHelpButtonHint);
    resize(770, 500);
    auto *layout = new QVBoxLayout(this);
    summaryLabel = new QLabel(this);
    summaryLabel->setWordWrap(true);
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summaryLabel);
    table = new QTableWidget(kColumns, kColumns, this);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(true);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setSortingEnabled(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setDefaultSectionSize(110);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(table, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    retranslate();
}

void TransmissionReport::retranslate()
{
    setWindowTitle(tr("Transmission Report"));
    table->setHorizontalHeaderLabels({tr("#"), tr("Transmission Issue"), tr("LMS Course"), tr("Tallyvox Session"),
                                      tr("Student ID"), tr("Score")});
    fitColumns();
}

void TransmissionReport::fitColumns()
{
    QHeaderView *header = table->horizontalHeader();
    // QTableView hides the public size hint of its base.
    const QAbstractItemView *view = table;
    for (int c = 0; c < table->columnCount(); ++c)
        header->resizeSection(c, qMax(header->sectionSizeHint(c), qMin(view->sizeHintForColumn(c), kWidestColumn)));
}

void TransmissionReport::setSummary(const QString &text)
{
    summaryLabel->setText(text);
    summaryLabel->setVisible(!text.isEmpty());
}

void TransmissionReport::loadTable()
{
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(issueRows.size());
    table->setColumnCount(kColumns);
    retranslate();
    for (int r = 0; r < issueRows.size(); ++r) {
        const QStringList &row = issueRows.at(r);
        for (int c = 0; c < kColumns; ++c) {
            // A short row shows empty cells where it has no text.
            const QString shown = c == kScoreColumn ? DisplayFormats::fromCNumber(row.value(c)) : row.value(c);
            auto *item = new QTableWidgetItem(shown);
            if (c == 0) {
                // The report counts its own rows from 1 (each LMS reply counts
                // its own from 1 again); a number, so it sorts as one.
                item->setData(Qt::DisplayRole, r + 1);
            } else if (!shown.isEmpty()) {
                // The tip says what the cell shows: a score in the same form.
                item->setToolTip(shown);
            }
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setStatusTip(QString::number(r));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
        table->setRowHeight(r, 30);
    }
    fitColumns();
    // Enabling sorting sorts at once: by number, in the order of the list.
    table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    table->setSortingEnabled(true);
}

void TransmissionReport::displayTransmissionReportWindow()
{
    loadTable();
    exec();
}

void TransmissionReport::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
