// Menu helpers shared by the bar chart pages.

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
