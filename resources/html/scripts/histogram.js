// Numeric answers as a histogram. The application drives it through init,
// initVertical, clear, setColor, updateTotalVotes, updateData
// (with the histogram object), loadAnswer, setBin and unsetBin.

var w = 400;
var h = 300;
var paddingBottom = 20;
var margin = 10;
var barSpace = 0;
var duration = 300;

var chartData = [];
var binTicks = [];
// The boundaries as drawn: with six significant digits neighbouring labels
// run into each other, so they get only the decimals that still tell two
// neighbours apart. The bins keep their full labels as keys.
function tickTexts(labels) {
  var values = labels.map(Number);
  if (values.length < 2 || values.some(isNaN))
    return labels.map(String);
  var step = Math.abs(values[1] - values[0]);
  var decimals = step > 0 ? Math.max(0, Math.ceil(-Math.log(step) / Math.LN10)) : 0;
  var texts;
  for (;;) {
    texts = values.map(function (v) { return v.toFixed(decimals); });
    var apart = texts.every(function (t, i) { return i === 0 || t !== texts[i - 1]; });
    if (apart || decimals >= 6)
      break;
    ++decimals;
  }
  // A boundary that needs no more digits than its label keeps the label.
  return texts.map(function (t, i) { return t.length < String(labels[i]).length ? t : String(labels[i]); });
}
var totalVotes = 0;
var chartColor = true;
var answers = new set();
var svg = null;
var plot = null;
var lastHisto = null;

var chartLeft = margin;              // 10
var chartRight = w - margin;         // 390
var chartTop = margin;               // 10
var chartBottom = h - paddingBottom; // 280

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
  var correct = d !== undefined && answers.has(d.key);
  if (chartColor) {
    return correct ? "limegreen" : "black";
  }
  return correct ? "black" : "grey";
}

function binClicked(d) {
  if (d !== undefined) {
    callApp("callbackCorrectAnswer", d.key, d.value);
  }
}

var percentMarks = [0, 0.2, 0.4, 0.6, 0.8, 1];

function buildFrame() {
  svg = d3.select("#chart").append("svg")
    .attr("width", "100%")
    .attr("height", "87%")
    .attr("viewBox", "0 0 420 300");
  svg.append("defs").append("clipPath").attr("id", "clip")
    .append("rect").attr("x", chartLeft).attr("y", chartTop)
    .attr("width", chartRight - chartLeft).attr("height", chartBottom - chartTop);
  plot = svg.append("g").attr("transform", "translate(19,0)");
  plot.append("line").attr("class", "frame")
    .attr("x1", chartLeft).attr("x2", chartRight).attr("y1", chartTop).attr("y2", chartTop);
  plot.append("line").attr("class", "frame")
    .attr("x1", chartRight).attr("x2", chartRight).attr("y1", chartTop).attr("y2", chartBottom);
  var stats = plot.append("g").attr("class", "stats")
    .attr("transform", "translate(385,25)");
  stats.append("text").attr("class", "mean").attr("text-anchor", "end")
    .attr("xml:space", "preserve");
  stats.append("text").attr("class", "stdev").attr("text-anchor", "end").attr("dy", "1.1em");
}

function init() {
  if (!svg) {
    buildFrame();
  }
  plot.selectAll(".bands, .yAxis, .pane, .baseline, .bars, .labels, .tickAxis").remove();
  var scale = d3.scale.linear().domain([0, 1]).range([chartBottom, chartTop]);
  plot.insert("g", ":first-child").attr("class", "bands").selectAll("rect")
    .data(percentMarks.slice(1)).enter().append("rect")
    .attr("class", "background")
    .attr("x", chartLeft).attr("width", chartRight - chartLeft)
    .attr("y", function (p) { return scale(p); }).attr("height", 27)
    .attr("fill", "whitesmoke");
  plot.append("rect").attr("class", "pane")
    .attr("x", chartLeft).attr("y", chartTop)
    .attr("width", chartRight - chartLeft).attr("height", chartBottom - chartTop);
  plot.append("line").attr("class", "frame baseline")
    .attr("x1", chartLeft).attr("x2", chartRight).attr("y1", chartBottom).attr("y2", chartBottom);
  var axis = d3.svg.axis().scale(scale).orient("left")
    .tickValues(percentMarks).tickFormat(function (p) { return Math.round(p * 100) + "%"; });
  plot.append("g").attr("class", "yAxis")
    .attr("transform", "translate(" + chartLeft + ",0)").call(axis);
  plot.append("g").attr("class", "bars").attr("clip-path", "url(#clip)");
  plot.append("g").attr("class", "labels").attr("clip-path", "url(#clip)");
  plot.append("g").attr("class", "tickAxis")
    .attr("transform", "translate(0," + chartBottom + ")");
}

var initVertical = init;

function clear() {
  d3.select("#chart").selectAll("svg").remove();
  svg = null;
  plot = null;
  chartData = [];
  binTicks = [];
  lastHisto = null;
  totalVotes = 0;
  answers.clear();
  buildFrame();
}

function setColor(color) {
  chartColor = !!color;
}

function updateTotalVotes(total) {
  totalVotes = +total || 0;
}

// histo: the object built by the application (mean, median, stdev, binNum,
// numInHisto, totalVotesRegistered, totalVotes, min, max, showStat, binTicks,
// histoValues, chartData). An empty histogram draws the frame only.
function updateData(histo) {
  if (!histo || typeof histo !== "object") {
    return;
  }
  if (!plot || plot.select(".bars").empty()) {
    init();
  }
  lastHisto = histo;
  chartData = Array.isArray(histo.chartData) ? histo.chartData : [];
  binTicks = Array.isArray(histo.binTicks) ? histo.binTicks : [];
  totalVotes = +histo.totalVotes || 0;

  var n = chartData.length;
  var x = d3.scale.linear().domain([0, Math.max(n, 1)]).range([chartLeft, chartRight]);
  var y = d3.scale.linear().domain([0, totalVotes]).rangeRound([chartTop, chartBottom]);
  var barWidth = (chartRight - chartLeft) / Math.max(n, 1) - barSpace;
  var height = function (d) { return y(d.value) - chartTop; };
  var barTop = function (d) { return chartBottom - height(d); };
  var inside = function (d) { return shareOf(d.value, totalVotes) > 0.8; };

  var bars = plot.select(".bars").selectAll("rect.bar").data(chartData, keyOf);
  bars.enter().append("rect").attr("class", "bar")
    .attr("x", chartLeft).attr("y", chartBottom).attr("width", barWidth).attr("height", 0)
    .on("click", binClicked);
  bars.transition().duration(duration)
    .attr("x", function (d, i) { return x(i); })
    .attr("width", barWidth)
    .attr("y", barTop).attr("height", height)
    .attr("fill", barFill);
  bars.exit().transition().delay(duration).remove();

  var lines = [
    { cls: "perc", text: function (d) { return percentText(d.value, totalVotes); },
      y: function (d) { return inside(d) ? barTop(d) + 32 : barTop(d) - 20; } },
    { cls: "votes", text: function (d) { return "(" + d.value + ")"; },
      y: function (d) { return inside(d) ? barTop(d) + 48 : barTop(d) - 4; } }
  ];
  lines.forEach(function (line) {
    var sel = plot.select(".labels").selectAll("text." + line.cls).data(chartData, keyOf);
    sel.enter().append("text").attr("class", line.cls)
      .attr("text-anchor", "middle").attr("x", 410).attr("y", 290);
    sel.text(line.text);
    sel.transition().duration(duration)
      .attr("x", function (d, i) { return x(i) + barWidth / 2; })
      .attr("y", line.y);
    sel.exit().transition().duration(duration).attr("y", 350).remove();
  });

  // Tick i belongs to bin i; the last tick (upper bound) to the last bin.
  var shown = tickTexts(binTicks);
  var ticks = binTicks.map(function (label, i) {
    return { label: String(label), text: shown[i], position: i, bin: chartData[Math.min(i, n - 1)] };
  });
  var tickAxis = plot.select(".tickAxis");
  tickAxis.selectAll("g.tick").remove();
  var tick = tickAxis.selectAll("g.tick").data(ticks).enter().append("g")
    .attr("class", "tick")
    .attr("transform", function (t) { return "translate(" + x(t.position) + ",0)"; })
    .on("click", function (t) { binClicked(t.bin); });
  tick.append("line").attr("y2", 6);
  tick.append("text").attr("class", "tickLabel")
    .attr("y", 15).attr("text-anchor", "middle")
    .attr("fill", function (t) { return labelFill(t.bin); })
    .text(function (t) { return localNumber(t.text); });

  var stats = plot.select(".stats");
  stats.style("display", histo.showStat ? null : "none");
  stats.select(".mean").text(histo.showStat ? pageText("mean", histo.mean) : "");
  stats.select(".stdev").text(histo.showStat ? pageText("stdev", histo.stdev) : "");
}

// A new transition cancels the running one on the same elements, so colours
// change through a full redraw towards the same places.
function recolour() {
  if (plot && lastHisto) {
    updateData(lastHisto);
  }
}

function loadAnswer(key) {
  answers.add(key);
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
    } else if (menu === "Bins") {
      answers.clear();
      recolour();
      callApp("callbackPrecision", id);
    } else if (menu === "Type" && id === "Horizontal") {
      callApp("callbackHorizontal");
    }
  });
  buildFrame();
});
