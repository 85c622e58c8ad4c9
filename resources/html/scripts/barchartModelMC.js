// Multiple-choice chart: answers A to E as vertical or horizontal bars.
// The application drives it through the functions below (init, clear,
// initVertical, initHorizontal, setScrollDirection, updateCurrentIndex,
// setColor, updateTotalVotes, updateData, loadAnswer, setBin, unsetBin).

var w = 400;
var h = 300;
var paddingBottom = 20;
var margin = 10;
var barSpace = 10;
var duration = 300;
var colors = ["rgb(23, 151, 221)", "rgb(197, 53, 104)", "rgb(238, 238, 0)",
              "rgb(132, 71, 214)", "rgb(233, 141, 0)"];

var chartData = defaultData();
var totalVotes = 0;
var chartColor = true;
var answers = new set();
var scrollDirection = "F";
var svg = null;
var plot = null;
// The value drawn at full length: the sum of the values right after an init,
// totalVotes after updateData.
var valueMax = 0;

// Chart area in view box units.
var chartLeft = margin;              // 10
var chartRight = w - margin;         // 390
var chartTop = margin;               // 10
var chartBottom = h - paddingBottom; // 280

function defaultData() {
  return ["A", "B", "C", "D", "E"].map(function (k) {
    return { key: k, value: 0 };
  });
}

function keyOf(d) {
  return d.key;
}

function sumOf(data) {
  return d3.sum(data, function (d) { return d.value; });
}

function shareOf(value, total) {
  return total > 0 ? value / total : 0;
}

function barFill(d, i) {
  if (answers.isEmpty()) {
    if (!chartColor) {
      return "darkgrey";
    }
    return chartKind === "Vertical" ? colors[i % colors.length] : "royalblue";
  }
  if (answers.has(d.key)) {
    return "limegreen";
  }
  return chartColor ? "darkred" : "lightgrey";
}

function labelFill(d) {
  return answers.has(d.key) ? "limegreen" : "black";
}

function answerClicked(d) {
  callApp("callbackCorrectAnswer", d.key, d.value);
}

function buildFrame() {
  svg = d3.select("#chart").append("svg")
    .attr("width", "100%")
    .attr("height", "89%")
    .attr("viewBox", "0 0 420 300");
  svg.append("defs").append("clipPath").attr("id", "clip")
    .append("rect").attr("x", chartLeft).attr("y", chartTop)
    .attr("width", chartRight - chartLeft).attr("height", chartBottom - chartTop);
  plot = svg.append("g").attr("transform", "translate(30,0)");
  plot.append("line").attr("class", "frame")
    .attr("x1", chartLeft).attr("x2", chartRight).attr("y1", chartTop).attr("y2", chartTop);
  plot.append("line").attr("class", "frame")
    .attr("x1", chartRight).attr("x2", chartRight).attr("y1", chartTop).attr("y2", chartBottom);
}

function zoomPane() {
  var zoom = d3.behavior.zoom().on("zoom", function () {
    callApp("callbackScrollEvent", d3.event.scale);
  });
  plot.append("rect").attr("class", "pane")
    .attr("x", chartLeft).attr("y", chartTop)
    .attr("width", chartRight - chartLeft).attr("height", chartBottom - chartTop)
    .call(zoom);
}

var percentMarks = [0, 0.2, 0.4, 0.6, 0.8, 1];

function percentLabel(p) {
  return Math.round(p * 100) + "%";
}

function drawVerticalBackground() {
  var scale = d3.scale.linear().domain([0, 1]).range([chartBottom, chartTop]);
  var bands = plot.insert("g", ":first-child").attr("class", "bands");
  bands.selectAll("rect").data(percentMarks.slice(1)).enter().append("rect")
    .attr("class", "background")
    .attr("x", chartLeft).attr("width", chartRight - chartLeft)
    .attr("y", function (p) { return scale(p); })
    .attr("height", 27)
    .attr("fill", "whitesmoke");
  var axis = d3.svg.axis().scale(scale).orient("left")
    .tickValues(percentMarks).tickFormat(percentLabel);
  plot.append("g").attr("class", "yAxis")
    .attr("transform", "translate(" + chartLeft + ",0)").call(axis);
}

function drawHorizontalBackground() {
  var scale = d3.scale.linear().domain([0, 1]).range([chartLeft, chartRight]);
  var bands = plot.insert("g", ":first-child").attr("class", "bands");
  bands.selectAll("rect").data(percentMarks.slice(1)).enter().append("rect")
    .attr("class", "background")
    .attr("x", function (p) { return scale(p) - 39; }).attr("width", 39)
    .attr("y", chartTop).attr("height", chartBottom - chartTop)
    .attr("fill", "whitesmoke");
  var axis = d3.svg.axis().scale(scale).orient("bottom")
    .tickValues(percentMarks).tickFormat(percentLabel);
  plot.append("g").attr("class", "yAxis")
    .attr("transform", "translate(0," + chartBottom + ")").call(axis);
}

function removeChart() {
  d3.select("#chart").selectAll("svg").remove();
  svg = null;
  plot = null;
}

function init() {
  if (chartKind === "Vertical") {
    initVertical();
  } else {
    initHorizontal();
  }
}

function clear() {
  removeChart();
  chartData = defaultData();
  totalVotes = 0;
  buildFrame();
}

function ensureFrame() {
  if (!svg) {
    buildFrame();
  }
}

function initVertical() {
  chartKind = "Vertical";
  changeMenuKind("Vertical");
  ensureFrame();
  plot.selectAll(".bands, .yAxis, .pane, .baseline, .bars, .xAxis, .labels").remove();
  zoomPane();
  plot.append("line").attr("class", "frame baseline")
    .attr("x1", chartLeft).attr("x2", chartRight).attr("y1", chartBottom).attr("y2", chartBottom);
  drawVerticalBackground();
  plot.append("g").attr("class", "bars").attr("clip-path", "url(#clip)");
  plot.append("g").attr("class", "labels").attr("clip-path", "url(#clip)");
  plot.append("g").attr("class", "xAxisLabels");
  valueMax = sumOf(chartData);
  redrawVertical(false);
}

function initHorizontal() {
  chartKind = "Horizontal";
  changeMenuKind("Horizontal");
  ensureFrame();
  plot.selectAll(".bands, .yAxis, .pane, .baseline, .bars, .xAxisLabels, .labels").remove();
  zoomPane();
  plot.append("line").attr("class", "frame baseline")
    .attr("x1", chartLeft).attr("x2", chartLeft).attr("y1", chartTop).attr("y2", chartBottom);
  drawHorizontalBackground();
  plot.append("g").attr("class", "bars").attr("clip-path", "url(#clip)");
  plot.append("g").attr("class", "labels").attr("clip-path", "url(#clip)");
  plot.append("g").attr("class", "xAxisLabels");
  valueMax = sumOf(chartData);
  redrawHorizontal(false);
}

function redrawVertical(animate) {
  var n = Math.max(chartData.length, 1);
  var barWidth = (w - 2 * margin) / n - barSpace;
  var x = d3.scale.linear().domain([0, n]).range([chartLeft, chartRight]);
  var y = d3.scale.linear().domain([0, valueMax]).rangeRound([chartTop, chartBottom]);
  var height = function (d) { return y(d.value) - chartTop; };
  var barX = function (d, i) { return x(i) + barSpace / 2; };
  var enterX = scrollDirection === "F" ? 550 : -150;
  var exitX = scrollDirection === "F" ? -150 : 550;
  var t = animate ? duration : 0;

  var bars = plot.select(".bars").selectAll("rect.bar").data(chartData, keyOf);
  bars.enter().append("rect").attr("class", "bar")
    .attr("x", enterX).attr("y", chartBottom).attr("height", 0).attr("width", barWidth)
    .on("click", answerClicked);
  bars.transition().duration(t)
    .attr("x", barX).attr("width", barWidth)
    .attr("y", function (d) { return chartBottom - height(d); })
    .attr("height", height)
    .attr("fill", barFill);
  bars.exit().transition().duration(t).attr("x", exitX).remove();

  var labels = plot.select(".xAxisLabels").selectAll("text.xAxis").data(chartData, keyOf);
  labels.enter().append("text").attr("class", "xAxis")
    .attr("text-anchor", "middle").attr("x", enterX).attr("y", chartBottom + 16)
    .text(keyOf).on("click", answerClicked);
  labels.transition().duration(t)
    .attr("x", function (d, i) { return barX(d, i) + barWidth / 2; })
    .attr("fill", labelFill);
  labels.exit().transition().duration(t).attr("x", exitX).remove();

  var inside = function (d) { return shareOf(d.value, valueMax) > 0.8; };
  var barTop = function (d) { return chartBottom - height(d); };
  drawLabelLine("perc", function (d) { return percentText(d.value, totalVotes); },
    function (d, i) { return barX(d, i) + barWidth / 2; },
    function (d) { return inside(d) ? barTop(d) + 32 : barTop(d) - 20; },
    enterX, exitX, t, "middle");
  drawLabelLine("votes", function (d) { return "(" + d.value + ")"; },
    function (d, i) { return barX(d, i) + barWidth / 2; },
    function (d) { return inside(d) ? barTop(d) + 48 : barTop(d) - 4; },
    enterX, exitX, t, "middle");
}

// One line of the two-line labels, matched to the data by key.
function drawLabelLine(cls, text, xOf, yOf, enterX, exitX, t, anchor) {
  var lines = plot.select(".labels").selectAll("text." + cls).data(chartData, keyOf);
  lines.enter().append("text").attr("class", cls)
    .attr("text-anchor", anchor).attr("x", enterX).attr("y", chartBottom);
  lines.text(text);
  lines.transition().duration(t).attr("x", xOf).attr("y", yOf);
  lines.exit().transition().duration(t).attr("x", exitX).remove();
}

// Horizontal bars: bars only move, resize and recolour.
function redrawHorizontal(animate) {
  var n = Math.max(chartData.length, 1);
  var barHeight = (h - 30) / n - barSpace;
  var count = d3.scale.linear().domain([0, valueMax]).range([chartLeft, chartRight]);
  var row = d3.scale.linear().domain([0, n]).range([chartTop, chartBottom]);
  var barY = function (d, i) { return row(i) + barSpace / 2; };
  var t = animate ? duration : 0;
  var sum = sumOf(chartData);

  var bars = plot.select(".bars").selectAll("rect.bar").data(chartData, keyOf);
  bars.enter().append("rect").attr("class", "bar")
    .attr("x", chartLeft).attr("width", 0).attr("height", barHeight)
    .attr("y", barY).on("click", answerClicked);
  bars.transition().duration(t)
    .attr("y", barY).attr("height", barHeight)
    .attr("width", function (d) { return count(d.value) - chartLeft; })
    .attr("fill", barFill);
  bars.exit().remove();

  var labels = plot.select(".xAxisLabels").selectAll("text.xAxis").data(chartData, keyOf);
  labels.enter().append("text").attr("class", "xAxis")
    .attr("text-anchor", "end").attr("x", 0).attr("dy", "0.35em")
    .text(keyOf).on("click", answerClicked);
  labels.transition().duration(t)
    .attr("y", function (d, i) { return barY(d, i) + barHeight / 2; })
    .attr("fill", labelFill);
  labels.exit().remove();

  var middle = function (d, i) { return barY(d, i) + barHeight / 2; };
  var lines = [
    { cls: "perc", share: function (d) { return shareOf(d.value, sum); },
      text: function (d) { return percentText(d.value, totalVotes); }, dy: -3 },
    { cls: "votes", share: function (d) { return shareOf(d.value, valueMax); },
      text: function (d) { return "(" + d.value + ")"; }, dy: 13 }
  ];
  lines.forEach(function (line) {
    var sel = plot.select(".labels").selectAll("text." + line.cls).data(chartData, keyOf);
    sel.enter().append("text").attr("class", line.cls)
      .attr("text-anchor", "start").attr("x", chartLeft);
    sel.text(line.text)
      .attr("dx", function (d) { return line.share(d) > 0.8 ? "-3em" : "0.5em"; });
    sel.transition().duration(t)
      .attr("x", function (d) { return count(d.value) + 10; })
      .attr("y", function (d, i) { return middle(d, i) + line.dy; });
    sel.exit().remove();
  });
}

// A new transition cancels the running one on the same elements, so colours
// change through a full redraw towards the same places.
function redraw(animate) {
  if (!plot || plot.select(".bars").empty()) {
    return;
  }
  if (chartKind === "Vertical") {
    redrawVertical(animate);
  } else {
    redrawHorizontal(animate);
  }
}

function recolour() {
  redraw(true);
}

function setScrollDirection(direction) {
  scrollDirection = direction === "F" ? "F" : "B";
}

// The multiple-choice chart never scrolls.
function updateCurrentIndex(index, total) {
}

function setColor(color) {
  chartColor = !!color;
}

function updateTotalVotes(total) {
  totalVotes = +total || 0;
}

function updateData(data, maxLength) {
  chartData = Array.isArray(data) ? data : [];
  ensureFrame();
  if (plot.select(".bars").empty()) {
    init();
    return;
  }
  valueMax = totalVotes;
  redraw(true);
}

function loadAnswer(key) {
  answers.add(key);
  checkMenuItem(menuItem("Answer", key));
}

function setBin(key) {
  answers.add(key);
  recolour();
  uncheckMenuItem($("#Answer li"));
  checkMenuItem(menuItem("Answer", key));
}

function unsetBin(key) {
  answers.remove(key);
  recolour();
  uncheckMenuItem(menuItem("Answer", key));
}

$(function () {
  setUpMenu(function (item) {
    var id = item.attr("id");
    var menu = item.parent().closest("li").attr("id");
    if (menu === "Answer") {
      if (id === "None") {
        callApp("callbackClearAnswers");
      } else {
        callApp("callbackCorrectAnswer", id, 0);
      }
    } else if (id === "Compare") {
      callApp("callbackCompare");
    } else if (menu === "Type" && id === "Vertical") {
      callApp("callbackVertical");
      changeMenuKind("Vertical");
    } else if (menu === "Type" && id === "Horizontal") {
      callApp("callbackHorizontal");
      changeMenuKind("Horizontal");
    }
  });
  buildFrame();
});
