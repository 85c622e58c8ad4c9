/*
 * Collects the texts a window shows, each with its kind, its place in the window and, where it can
 * be measured, the width it needs and the width it has. visibleTexts() runs one Collector, whose
 * walk() passes the window and its visible descendants to visit(). That picks a reader by widget
 * type, with menus and item views handled by helpers of their own. Every text ends in add(), which
 * cleans it, drops blanks and appends the record, so the result follows the order of the walk.
 */
#include "support/widgettexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeView>

namespace {

// Enough rows to see every kind of cell a table shows without reading a
// whole class list.
const int kMaxRows = 60;

// Reduces rich text to the words the user reads: "<b>Name</b>" gives "Name" under AutoText, but
// keeps its tags under PlainText, where they are drawn as typed.
QString plain(const QString &text, Qt::TextFormat format)
{
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// Builds a path such as "Settings > pages/nameLabel (QLabel)", outermost name first. Parents
// without an object name are left out, and a window without a title is given by its class name.
QString whereOf(const QWidget *window, const QWidget *widget)
{
    QStringList names;
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            names.prepend(w->objectName());
    }
    const QString title = window->windowTitle().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                         : window->windowTitle();
    return title + (names.isEmpty() ? QString() : QStringLiteral(" > ") + names.join(QLatin1Char('/')))
           + QStringLiteral(" (") + QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(')');
}

class Collector
{
public:
    Collector(QWidget *window, const ExtraTextReader &extra)
        : m_window(window)
        , m_extra(extra)
    {
    }

    // Callers may pass empty texts, as anything blank after trimming is dropped here. needed and
    // given are pixel widths; -1 in both means the text was not measured.
    void add(QWidget *widget, const QString &kind, const QString &text, int needed = -1, int given = -1)
    {
        const QString shown = withoutMnemonic(text).trimmed();
        if (shown.isEmpty())
            return;
        WidgetText record;
        record.text = shown;
        record.kind = kind;
        record.widget = widget;
        record.where = whereOf(m_window, widget);
        record.needed = needed;
        record.given = given;
        m_texts << record;
    }

    void addMenu(QWidget *owner, const QList<QAction *> &actions, int depth = 0)
    {
        // Stops the recursion after five levels, depth 0 to 4, so a menu that leads back to itself
        // cannot loop forever.
        if (depth > 4)
            return;
        for (QAction *action : actions) {
            // A hidden action takes its whole submenu out of the result with it.
            if (!action->isVisible() || action->isSeparator())
                continue;
            add(owner, QStringLiteral("menu"), action->text());
            // Qt makes up a missing tooltip from the action's text, so one that equals the text,
            // with or without its mnemonic, is not recorded again.
            if (action->toolTip() != withoutMnemonic(action->text()).trimmed()
                && action->toolTip() != action->text())
                add(owner, QStringLiteral("tooltip"), action->toolTip());
            if (QMenu *menu = action->menu()) {
                add(owner, QStringLiteral("menu"), menu->title());
                addMenu(owner, menu->actions(), depth + 1);
            }
        }
    }

    // Reads the view's model rather than its painted cells, so rows scrolled out of sight count
    // too. Only rows directly under the root index are read; the nested rows of a tree are not.
    void addView(QAbstractItemView *view)
    {
        const QAbstractItemModel *model = view->model();
        if (!model)
            return;
        const QModelIndex root = view->rootIndex();
        // A model with 200 rows is read up to row 59, a model with 10 rows completely.
        const int rows = qMin(model->rowCount(root), kMaxRows);
        const int columns = model->columnCount(root);
        auto *table = qobject_cast<QTableView *>(view);
        auto *tree = qobject_cast<QTreeView *>(view);
        QHeaderView *horizontal = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
        QHeaderView *vertical = table ? table->verticalHeader() : nullptr;
        for (int c = 0; c < columns; ++c) {
            const bool hidden = (table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c));
            if (hidden)
                continue;
            // isVisible() is true only once the whole window is shown, while walk() uses
            // isVisibleTo(); on a window not yet shown the header texts are missing.
            if (horizontal && horizontal->isVisible()) {
                const QString header = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                // A header may have several lines, and the widest decides. Lines of 40 and 55 px
                // with a 4 px header margin need 55 + 2 * 4 = 63 px, which is compared with the
                // section's size.
                int needed = 0;
                for (const QString &line : header.split(QLatin1Char('\n')))
                    needed = qMax(needed, horizontal->fontMetrics().horizontalAdvance(line));
                needed += 2 * horizontal->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontal);
                add(horizontal, QStringLiteral("header"), header, needed, horizontal->sectionSize(c));
                add(horizontal, QStringLiteral("tooltip"),
                    model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString());
            }
            for (int r = 0; r < rows; ++r) {
                const QModelIndex index = model->index(r, c, root);
                add(view, QStringLiteral("item"), index.data(Qt::DisplayRole).toString());
                add(view, QStringLiteral("tooltip"), index.data(Qt::ToolTipRole).toString());
            }
        }
        if (vertical && vertical->isVisible()) {
            for (int r = 0; r < rows; ++r)
                add(vertical, QStringLiteral("header"), model->headerData(r, Qt::Vertical, Qt::DisplayRole).toString());
        }
    }

    // Records one widget's own texts. The type branches exclude each other, so the first matching
    // cast decides; the context menu, tooltip and extra texts below them apply to every type.
    void visit(QWidget *widget)
    {
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = plain(label->text(), label->textFormat());
            // Only a single unwrapped line can be judged by its width; other labels are recorded
            // with -1 for both widths.
            const bool oneLine = !label->wordWrap() && !text.contains(QLatin1Char('\n'));
            add(widget, QStringLiteral("label"), text,
                oneLine ? label->fontMetrics().horizontalAdvance(withoutMnemonic(text)) : -1,
                oneLine ? label->contentsRect().width() - 2 * label->margin() : -1);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // The size hint also covers the frame and icon, so it is compared with the button's
            // full width, not with the room for the text alone.
            add(widget, QStringLiteral("button"), button->text(), button->sizeHint().width(), button->width());
            if (auto *tool = qobject_cast<QToolButton *>(widget)) {
                if (tool->menu())
                    addMenu(widget, tool->menu()->actions());
            }
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            add(widget, QStringLiteral("title"), group->title(),
                group->fontMetrics().horizontalAdvance(withoutMnemonic(group->title())), group->width());
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            // The index passed to tabText() and tabRect() counts hidden tabs as well, so they are
            // skipped one by one.
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                add(widget, QStringLiteral("tab"), tabs->tabText(i),
                    tabs->fontMetrics().horizontalAdvance(withoutMnemonic(tabs->tabText(i))),
                    tabs->tabRect(i).width());
                add(widget, QStringLiteral("tooltip"), tabs->tabToolTip(i));
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(widget, QStringLiteral("item"), combo->itemText(i));
            if (combo->lineEdit())
                add(widget, QStringLiteral("placeholder"), combo->lineEdit()->placeholderText());
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            add(widget, QStringLiteral("placeholder"), edit->placeholderText());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            addView(view);
        } else if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
            addMenu(widget, bar->actions());
        } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
            addMenu(widget, menu->actions());
        } else if (auto *progress = qobject_cast<QProgressBar *>(widget)) {
            if (progress->isTextVisible())
                add(widget, QStringLiteral("label"), progress->text());
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
            add(widget, QStringLiteral("item"), spin->specialValueText());
            if (auto *ints = qobject_cast<QSpinBox *>(widget)) {
                add(widget, QStringLiteral("item"), ints->prefix());
                add(widget, QStringLiteral("item"), ints->suffix());
            }
        }
        // Under this policy Qt builds the context menu from the widget's own actions, so they can
        // be read without opening it.
        if (widget->contextMenuPolicy() == Qt::ActionsContextMenu)
            addMenu(widget, widget->actions());
        add(widget, QStringLiteral("tooltip"), widget->toolTip());
        // The caller's reader supplies texts the branches above cannot reach; an empty one is
        // skipped.
        if (m_extra) {
            for (const QString &text : m_extra(widget))
                add(widget, QStringLiteral("page"), text);
        }
    }

    // Visits the window itself first, then its descendants. isVisibleTo() asks whether a child
    // would show if the window did, so the window may still be hidden, while pages of a stack that
    // are not current are left out.
    void walk()
    {
        add(m_window, QStringLiteral("window title"), m_window->windowTitle());
        visit(m_window);
        const QList<QWidget *> children = m_window->findChildren<QWidget *>();
        for (QWidget *child : children) {
            // Inner parts of a view (its viewport, the headers' own widgets)
            // are read through the view; other windows are walked on their own.
            if (child->isWindow() || !child->isVisibleTo(m_window))
                continue;
            // A header is itself an item view on the same model, so visiting it would record the
            // table's cells a second time.
            if (qobject_cast<QHeaderView *>(child))
                continue;
            visit(child);
        }
    }

    QVector<WidgetText> texts() const { return m_texts; }

private:
    QWidget *m_window;
    ExtraTextReader m_extra;
    QVector<WidgetText> m_texts;
};

} // namespace

QString WidgetText::describe() const
{
    return QStringLiteral("%1 \"%2\" in %3").arg(kind, text, where);
}

// Gives the text as drawn: "&Open" becomes "Open" and "R&&D" becomes "R&D". A single '&' at the
// very end has nothing to mark and stays.
QString withoutMnemonic(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            ++i; // "&&" keeps one ampersand; "&x" keeps x
        }
        out += text.at(i);
    }
    return out;
}

// A null window gives an empty list. The widgets must stay alive during the call, as the walk
// works on plain pointers to them.
QVector<WidgetText> visibleTexts(QWidget *window, const ExtraTextReader &extra)
{
    if (!window)
        return {};
    Collector collector(window, extra);
    collector.walk();
    return collector.texts();
}
