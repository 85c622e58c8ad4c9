// Numeric answers as horizontal bars: the settings of this page; the drawing
// is shared with the text answer page (barchartModelBars.js).
var charWidth = 9;
var precisionMenu = "Characters";
