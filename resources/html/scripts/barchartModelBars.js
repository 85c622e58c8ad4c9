// Horizontal bars for numeric and text answers, at most five at a time, with a
// scroll handle showing where they sit among all answers. The page sets
// charWidth (label width per key character) and precisionMenu before this file.
// The application drives it through init, clear, setScrollDirection,
// updateCurrentIndex, setColor, updateTotalVotes, updateData, loadAnswer,
// loadPrecision, setBin and unsetBin.

var w = 400;
var h = 300;
var paddingTop = 0;
var paddingBottom = 20;
var paddingLeft = 35;
var paddingRight = 15;
var barSpace = 15;
var duration = 300;
var labelShift = 5;
var labelOffset = 10;
var lineSpacing = 15;
var outside = 150;
var maxBars = 5;
// Keeps some room for bars whatever the longest answer.
var maxPaddingLeft = 250;

var chartData = [];
var totalVotes = 0;
var chartColor = true;
var answers = new set();
var scrollDirection = "F";
var currentIndex = 0;
var binSize = 0;
var scrollEnd = 0;
var scrollBarWidth = 0;
var dragOrigin = null;
var svg = null;
var plot = null;

var chartRight = w - paddingRight;      // 385
var chartBottom = h - paddingBottom;    // 280

function keyOf(d) {
  return d.key;
}

function shareOf(value, total) {
  return total > 0 ? value / total : 0;
}

function barFill(d) {
  if (answers.isEmpty()) {
    return chartColor ? "royalblue" : "darkgrey";
  }
  if (answers.has(d.key)) {
    return chartColor ? "limegreen" : "grey";
  }
  return chartColor ? "darkred" : "lightgrey";
}

function labelFill(d) {
  var correct = answers.has(d.key);
  if (chartColor) {
    return correct ? "limegreen" : "black";
  }
  return correct ? "black" : "grey";
}

function answerClicked(d) {
  callApp("callbackCorrectAnswer", d.key, d.value);
}

var percentMarks = [0, 0.2, 0.4, 0.6, 0.8, 1];

function init() {
  d3.select("#chart").selectAll("svg").remove();
  svg = d3.select("#chart").append("svg")
    .attr("width", "100%")
    .attr("height", "90%")
    .attr("viewBox", "0 0 " + w + " " + h);
  plot = svg.append("g");

  var scale = d3.scale.linear().domain([0, 1]).range([paddingLeft, chartRight]);
  var bandWidth = (w - paddingLeft - paddingRight) / 10;
  plot.append("g").attr("class", "bands").selectAll("rect")
    .data(percentMarks.slice(1)).enter().append("rect")
    .attr("class", "background")
    .attr("x", function (p) { return scale(p) - bandWidth; }).attr("width", bandWidth)
    .attr("y", paddingTop).attr("height", chartBottom - paddingTop)
    .attr("fill", "whitesmoke");

  plot.append("line").attr("class", "frame")
    .attr("x1", paddingLeft).attr("x2", chartRight).attr("y1", paddingTop).attr("y2", paddingTop);
  plot.append("line").attr("class", "frame")
    .attr("x1", chartRight).attr("x2", chartRight).attr("y1", paddingTop).attr("y2", chartBottom);
  plot.append("line").attr("class", "frame")
    .attr("x1", paddingLeft).attr("x2", paddingLeft).attr("y1", paddingTop).attr("y2", chartBottom);

  var zoom = d3.behavior.zoom().on("zoom", function () {
    callApp("callbackScrollEvent", d3.event.scale);
  });
  plot.append("rect").attr("class", "pane")
    .attr("x", paddingLeft).attr("y", paddingTop)
    .attr("width", chartRight - paddingLeft).attr("height", chartBottom - paddingTop)
    .call(zoom);

  var axis = d3.svg.axis().scale(scale).orient("bottom")
    .tickValues(percentMarks).tickFormat(function (p) { return Math.round(p * 100) + "%"; });
  plot.append("g").attr("class", "yAxis")
    .attr("transform", "translate(0," + chartBottom + ")").call(axis);

  plot.append("g").attr("class", "bars");
  plot.append("g").attr("class", "xAxisLabels");
  plot.append("g").attr("class", "labels");

  var drag = d3.behavior.drag()
    .on("drag", function () {
      if (dragOrigin === null) {
        dragOrigin = d3.event.y;
        return;
      }
      var step = handleLength() / maxBars;
      if (step > 0) {
        callApp("callbackDragScroll", Math.floor((d3.event.y - dragOrigin) / step));
      }
    })
    .on("dragend", function () {
      dragOrigin = null;
      callApp("callbackStopDragScroll");
    });
  plot.append("rect").attr("class", "scrollHandle")
    .attr("rx", 4).attr("ry", 4)
    .attr("stroke", "#555").attr("fill", "#555")
    .attr("x", chartRight - scrollBarWidth / 2).attr("width", scrollBarWidth)
    .attr("y", 0).attr("height", 0)
    .call(drag);
}

function clear() {
  d3.select("#chart").selectAll("svg").remove();
  svg = null;
  plot = null;
  chartData = [];
  totalVotes = 0;
  scrollBarWidth = 0;
  answers.clear();
}

function handleScale() {
  return d3.scale.linear().domain([0, binSize]).range([paddingTop, chartBottom]);
}

function handleLength() {
  var s = handleScale();
  return s(scrollEnd) - s(currentIndex);
}

function setScrollDirection(direction) {
  scrollDirection = direction === "F" ? "F" : "B";
}

function updateCurrentIndex(index, total) {
  currentIndex = parseInt(index, 10) || 0;
  binSize = parseInt(total, 10) || 0;
  scrollBarWidth = binSize > maxBars ? 8 : 0;
}

function setColor(color) {
  chartColor = !!color;
}

function updateTotalVotes(total) {
  totalVotes = +total || 0;
}

function updateData(data, maxlength) {
  if (maxlength === undefined) {
    maxlength = 4;
  }
  var padding = Math.min(Math.max(+maxlength || 0, 0) * charWidth, maxPaddingLeft);
  if (padding !== paddingLeft || !svg) {
    paddingLeft = padding;
    init();
  }
  chartData = Array.isArray(data) ? data : [];
  redraw();
}

function redraw() {
  var n = chartData.length;
  var count = d3.scale.linear().domain([0, totalVotes]).range([paddingLeft, chartRight]);
  var row = d3.scale.linear().domain([0, Math.max(n, 1)]).rangeRound([paddingTop, chartBottom]);
  var barHeight = Math.max((chartBottom - paddingTop) / Math.max(n, 1) - barSpace, 0);
  var rowY = function (d, i) { return row(i) + barSpace / 2; };
  var enterY = scrollDirection === "F" ? 450 : -outside;
  var exitY = scrollDirection === "F" ? -outside : 450;
  var shownSum = d3.sum(chartData, function (d) { return d.value; });
  var barEnd = function (d) { return count(d.value); };
  var dx = function (d) { return shareOf(d.value, shownSum) > 0.8 ? "-3em" : "0.5em"; };

  var bars = plot.select(".bars").selectAll("rect.bar").data(chartData, keyOf);
  bars.enter().append("rect").attr("class", "bar")
    .attr("x", paddingLeft).attr("y", enterY).attr("width", 0)
    .on("click", answerClicked);
  bars.transition().duration(duration)
    .attr("x", paddingLeft).attr("y", rowY).attr("height", barHeight)
    .attr("width", function (d) { return Math.max(barEnd(d) - paddingLeft, 0); })
    .attr("fill", barFill);
  bars.exit().transition().duration(duration).attr("y", exitY).remove();

  var labels = plot.select(".xAxisLabels").selectAll("text.xAxis").data(chartData, keyOf);
  labels.enter().append("text").attr("class", "xAxis")
    .attr("text-anchor", "end").attr("dy", "0.35em").attr("y", enterY)
    .on("click", answerClicked);
  labels.text(keyOf)
    .attr("x", paddingLeft - labelShift);
  labels.transition().duration(duration)
    .attr("y", function (d, i) { return rowY(d, i) + barHeight / 2; })
    .attr("fill", labelFill);
  labels.exit().transition().duration(duration).attr("y", exitY).remove();

  var lines = [
    { cls: "perc", offset: 0, text: function (d) { return percentText(d.value, totalVotes); } },
    { cls: "votes", offset: lineSpacing, text: function (d) { return "(" + d.value + ")"; } }
  ];
  lines.forEach(function (line) {
    var sel = plot.select(".labels").selectAll("text." + line.cls).data(chartData, keyOf);
    sel.enter().append("text").attr("class", line.cls)
      .attr("text-anchor", "start").attr("x", paddingLeft).attr("y", enterY);
    sel.text(line.text).attr("dx", dx);
    sel.transition().duration(duration)
      .attr("x", function (d) { return barEnd(d) + labelOffset; })
      .attr("y", function (d, i) {
        return rowY(d, i) + barHeight / 2 - lineSpacing / 2 + 5 + line.offset;
      });
    sel.exit().transition().duration(duration).attr("y", exitY).remove();
  });

  var s = handleScale();
  scrollEnd = Math.min(currentIndex + maxBars, binSize);
  plot.select(".scrollHandle")
    .attr("x", chartRight - scrollBarWidth / 2)
    .attr("width", scrollBarWidth)
    .attr("y", s(currentIndex))
    .attr("height", Math.max(s(scrollEnd) - s(currentIndex), 0))
    .style("display", scrollBarWidth > 0 ? null : "none");
}

// A new transition cancels the running one on the same elements, so colours
// change through a full redraw towards the same places.
function recolour() {
  if (plot) {
    redraw();
  }
}

function loadAnswer(key) {
  answers.add(key);
}

function loadPrecision(num) {
  uncheckMenuItem($(document.getElementById(precisionMenu)).find("li"));
  checkMenuItem(menuItem(precisionMenu, num));
}

function setBin(key) {
  answers.add(key);
  recolour();
}

function unsetBin(key) {
  answers.remove(key);
  recolour();
}

$(function () {
  setUpMenu(function (item) {
    var id = item.attr("id");
    var menu = item.parent().closest("li").attr("id");
    if (id === "Answer") {
      callApp("callbackCorrectAnswer");
    } else if (id === "Compare") {
      callApp("callbackCompare");
    } else if (menu === precisionMenu) {
      answers.clear();
      recolour();
      callApp("callbackPrecision", id);
    } else if (menu === "Type" && id === "Histogram") {
      callApp("callbackHistogram");
    }
  });
});
