#pragma once

// Finds texts a window cuts off: every visible label, button, check box,
// radio button, group box title, tab and header section under a widget whose
// room is narrower than its text (a word-wrapped label: lower than its
// lines). A test calls cutTexts() on a shown window, or checkWidget() on one
// widget it meets while walking a window itself.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QtMath>

namespace TextFit {

struct Cut
{
    QString widget; // class and object name, and the section or tab
    QString text;
    int room = 0;   // pixels the text has
    int needed = 0; // pixels it takes
};

inline QString describe(const QList<Cut> &cuts)
{
    QStringList lines;
    for (const Cut &cut : cuts)
        lines << QStringLiteral("%1 \"%2\": %3 px for %4").arg(cut.widget, cut.text).arg(cut.room).arg(cut.needed);
    return lines.join(QLatin1Char('\n'));
}

inline QString nameOf(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
}

// The text as drawn: a mnemonic's '&' takes no room, "&&" draws one '&'.
inline QString withoutMnemonic(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

// The widest line of a plain text.
inline int plainWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline void checkLabel(const QLabel *label, QList<Cut> &cuts)
{
    const QString text = label->text();
    if (text.isEmpty())
        return;
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (label->wordWrap()) {
        // Wrapped text is cut when the label is lower than its lines.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            cuts << Cut{nameOf(label) + QStringLiteral(" (height)"), text, label->height(), needed};
        return;
    }
    int needed = 0;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        needed = qCeil(document.idealWidth());
    } else {
        // Only a label with a buddy draws '&' as a mnemonic.
        needed = plainWidth(label->fontMetrics(), label->buddy() ? withoutMnemonic(text) : text);
    }
    int room = label->contentsRect().width() - 2 * label->margin();
    if (label->indent() > 0)
        room -= label->indent();
    if (needed > room)
        cuts << Cut{nameOf(label), text, room, needed};
}

inline void checkButton(const QAbstractButton *button, QList<Cut> &cuts)
{
    const QString text = withoutMnemonic(button->text());
    if (text.isEmpty() || qobject_cast<const QToolButton *>(button))
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton *>(button))
        return;
    const int room = button->style()->subElementRect(contents, &option, button).width();
    int needed = plainWidth(button->fontMetrics(), text);
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    if (needed > room)
        cuts << Cut{nameOf(button), text, room, needed};
}

inline void checkGroupBox(const QGroupBox *box, QList<Cut> &cuts)
{
    if (box->title().isEmpty())
        return;
    // The style places the title as wide as its text; cut where it runs
    // past the box.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const int room = box->width() - title.left();
    const int needed = box->fontMetrics().horizontalAdvance(withoutMnemonic(box->title()));
    if (title.right() >= box->width() || needed > room)
        cuts << Cut{nameOf(box), box->title(), room, needed};
}

inline void checkTabBar(const QTabBar *bar, QList<Cut> &cuts)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        QStyleOptionTab option;
        option.initFrom(bar);
        option.rect = bar->tabRect(i);
        option.text = bar->tabText(i);
        option.icon = bar->tabIcon(i);
        option.iconSize = bar->iconSize();
        option.shape = bar->shape();
        const QRect textRect = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast
                              || bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
        const int room = vertical ? textRect.height() : textRect.width();
        const int needed = bar->fontMetrics().horizontalAdvance(withoutMnemonic(bar->tabText(i)));
        if (needed > room)
            cuts << Cut{nameOf(bar) + QStringLiteral(" tab %1").arg(i), bar->tabText(i), room, needed};
    }
}

inline void checkHeader(const QHeaderView *header, QList<Cut> &cuts)
{
    if (header->orientation() != Qt::Horizontal || !header->model())
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        // A header of spaces only holds a column's width open.
        if (text.trimmed().isEmpty())
            continue;
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, header->sectionSize(section), header->height());
        option.section = section;
        option.text = text;
        option.orientation = Qt::Horizontal;
        option.textAlignment = header->defaultAlignment();
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                       : QStyleOptionHeader::SortUp;
        const int room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
        QFont font = header->font();
        const QVariant sectionFont = header->model()->headerData(section, Qt::Horizontal, Qt::FontRole);
        if (sectionFont.canConvert<QFont>())
            font = qvariant_cast<QFont>(sectionFont);
        const int needed = plainWidth(QFontMetrics(font), text);
        if (needed > room)
            cuts << Cut{nameOf(header) + QStringLiteral(" section %1").arg(section), text, room, needed};
    }
}

// One widget's own texts (not its children's).
inline void checkWidget(const QWidget *widget, QList<Cut> &cuts)
{
    if (!widget->isVisible() || widget->width() <= 0)
        return;
    if (auto *label = qobject_cast<const QLabel *>(widget))
        checkLabel(label, cuts);
    else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        checkButton(button, cuts);
    else if (auto *box = qobject_cast<const QGroupBox *>(widget))
        checkGroupBox(box, cuts);
    else if (auto *bar = qobject_cast<const QTabBar *>(widget))
        checkTabBar(bar, cuts);
    else if (auto *header = qobject_cast<const QHeaderView *>(widget))
        checkHeader(header, cuts);
}

// Every visible text under root (root included) that is cut off.
inline QList<Cut> cutTexts(const QWidget *root)
{
    QList<Cut> cuts;
    checkWidget(root, cuts);
    for (const QWidget *widget : root->findChildren<QWidget *>())
        checkWidget(widget, cuts);
    return cuts;
}

} // namespace TextFit
