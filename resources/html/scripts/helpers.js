// Menu helpers shared by the bar chart pages.

// The words the application gives in the interface language (setTexts);
// the English ones stand until it does. %1 stands for the number.
var pageTexts = { mean: "Mean = %1", stdev: "Std dev = %1", decimalPoint: "." };

// texts: {mean, stdev, decimalPoint, menu: {English entry: shown entry}}.
// Menu entries are found by their English text, kept on the link, so the
// page may be told twice; only text nodes change, not the menu's markup.
function setTexts(texts) {
  for (var key in texts) {
    if (key !== "menu" && texts.hasOwnProperty(key)) {
      pageTexts[key] = texts[key];
    }
  }
  var menu = texts.menu || {};
  var links = document.querySelectorAll("#menu a");
  for (var i = 0; i < links.length; ++i) {
    var link = links[i];
    for (var node = link.firstChild; node; node = node.nextSibling) {
      if (node.nodeType !== 3) {
        continue;
      }
      var source = link.getAttribute("data-source") || node.nodeValue.trim();
      if (menu.hasOwnProperty(source)) {
        link.setAttribute("data-source", source);
        node.nodeValue = menu[source];
      }
    }
  }
  pageTexts.applied = true;
  if (typeof recolour === "function") {
    recolour();
  }
}

// A number written by the application or the page, with the interface's
// decimal separator.
function localNumber(text) {
  return String(text).replace(".", pageTexts.decimalPoint);
}

// A page text with its number in place of %1.
function pageText(key, number) {
  return pageTexts[key].replace("%1", localNumber(number));
}

// The item with id itemId inside the menu entry with id menuId. Ids are matched
// as plain text, so an answer key never has to be a valid CSS selector.
function menuItem(menuId, itemId) {
  var id = String(itemId);
  return $(document.getElementById(menuId)).find("li").filter(function () {
    return this.id === id;
  });
}

// Each takes a jQuery selector text or a jQuery object.
function checkMenuItem(selector) {
  var item = $(selector);
  item.addClass("checkmark");
  item.children("a").addClass("inlining");
}

function uncheckMenuItem(selector) {
  var item = $(selector);
  item.find(".checkmark").addBack().removeClass("checkmark");
  item.find(".inlining").removeClass("inlining");
}

// kind: "Vertical" or "Horizontal".
function changeMenuKind(kind) {
  var other = kind === "Vertical" ? "Horizontal" : "Vertical";
  uncheckMenuItem(menuItem("Type", other));
  checkMenuItem(menuItem("Type", kind));
}

// Calls the application's callback object when the page runs inside it; a page
// opened on its own (or before the object is there) just does nothing.
function callApp(name) {
  var args = Array.prototype.slice.call(arguments, 1).map(function (a) {
    return String(a);
  });
  if (typeof callback !== "undefined" && callback && typeof callback[name] === "function") {
    callback[name].apply(callback, args);
  }
}

// Builds the menu bar and puts the chart division 8 px below it.
// onSelect(item) receives the chosen <li> (top entry or submenu entry).
function setUpMenu(onSelect) {
  $("#menu").menubar({
    select: function (event, ui) {
      onSelect(ui.item);
    }
  });
  var chart = document.getElementById("chart");
  if (chart) {
    chart.style.top = ($("#menu").outerHeight(true) + 8) + "px";
  }
}

// A share of the total as a whole percentage; a zero total counts as 1.
function percentText(value, total) {
  var t = total > 0 ? total : 1;
  return Math.round(100 * value / t) + "%";
}
