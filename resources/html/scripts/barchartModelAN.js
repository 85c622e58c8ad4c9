// Short and long text answers as horizontal bars: the settings of this page;
// the drawing is shared with the numeric page (barchartModelBars.js).
var charWidth = 11;
var precisionMenu = "Characters";
