/*
 * A centred, word-wrapped label with one translated sentence in place of a chart.
 */
#include "charts/unavailablechartview.h"

UnavailableChartView::UnavailableChartView(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setText(tr("The results chart cannot be shown."));
}
