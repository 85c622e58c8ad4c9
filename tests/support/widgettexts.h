#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

// Every text a window shows a person, as its widgets hold it: labels, button
// and check box texts, group box titles, tabs, combo box items, table, tree
// and list cells and their headers, menu entries (also of menus not open),
// placeholders, tool tips and the window title. A text a layout may cut off
// carries the width it needs and the width its widget gives it, so a check
// can also compare those.
struct WidgetText
{
    QString text;           // as shown: mnemonic '&' removed, rich text as plain text
    QString kind;           // "label", "button", "title", "tab", "item", "header", "menu", "tooltip", ...
    QPointer<QWidget> widget;
    QString where;          // window title and object names, for messages
    int needed = -1;        // pixels the text needs on one line; -1 when not measured
    int given = -1;         // pixels its widget gives it; -1 when not measured

    QString describe() const;
};

// Texts of widgets that have no Qt accessor for them (a web page): given a
// widget, returns its texts, or nothing for a widget it does not know.
using ExtraTextReader = std::function<QStringList(QWidget *)>;

// The texts of window and of its visible descendants. Hidden widgets are
// passed over; items of combo boxes and entries of menus count whether open
// or not, since one click shows them.
QVector<WidgetText> visibleTexts(QWidget *window, const ExtraTextReader &extra = ExtraTextReader());

// A text without its mnemonic markers ("&Open" -> "Open", "&&" -> "&").
QString withoutMnemonic(const QString &text);
