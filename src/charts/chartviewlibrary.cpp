/*
 * Creates the web view under an unmangled C name; the caller owns it.
 */
#include "charts/chartviewlibrary.h"

#include "charts/webkitchartview.h"

IChartView *tallyvoxNewChartView()
{
    return new WebKitChartView;
}
