#pragma once

#include <QtGlobal>

class IChartView;

// The library of the chart pages' web view, with QtWebKit behind it: the
// application loads it from its lib folder when it builds the first chart
// window, so its start does without QtWebKit.
namespace ChartViewLibrary {
constexpr char name[] = "tallyvox_chartview";
constexpr char factory[] = "tallyvoxNewChartView";
using Factory = IChartView *(*)();
} // namespace ChartViewLibrary

// A new web view (WebKitChartView) without a parent, for a chart window's
// page bridge. GUI thread.
extern "C" Q_DECL_EXPORT IChartView *tallyvoxNewChartView();
