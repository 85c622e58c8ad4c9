#pragma once

#include <QHash>
#include <QIcon>
#include <QPair>
#include <QProxyStyle>

// The platform's style, with its standard icons (dialog buttons, message
// boxes) read once: the common style decodes an icon's pictures from their
// files on every call, and each dialog the application builds at start-up
// asks again for the same few. Used on the GUI thread only.
class StandardIconCache : public QProxyStyle
{
    Q_OBJECT
public:
    // base: the style to wrap, taken over; null for a new one of the kind
    // the application would choose.
    explicit StandardIconCache(QStyle *base = nullptr);

    // Icons asked for without a style option are kept, one per icon and
    // layout direction; with an option the wrapped style answers each time.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    mutable QHash<QPair<int, bool>, QIcon> m_icons;
};
