#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <functional>

// Acts on every modal dialog once it is shown, from the event loop that runs
// it. The action is queued, so it may itself open a dialog that is watched in
// turn. Watches for its own lifetime.
class ModalWatcher : public QObject
{
public:
    using Action = std::function<void(QDialog* dialog)>;

    explicit ModalWatcher(Action action)
        : m_action(std::move(action))
    {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    // Class names of the dialogs seen, in order.
    QStringList seen;

private:
    void poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("seenByTest").toBool())
            return;
        dialog->setProperty("seenByTest", true);
        seen << QString::fromLatin1(dialog->metaObject()->className());
        QTimer::singleShot(0, dialog, [this, dialog] { m_action(dialog); });
    }

    Action m_action;
    QTimer m_timer;
};

// The dialog's button (push or tool button) with that text.
inline QAbstractButton* buttonWithText(QWidget* parent, const QString& text)
{
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

template <typename T>
T* child(QObject* parent, const char* name)
{
    return parent->findChild<T*>(QLatin1String(name));
}

inline QString labelText(QObject* parent, const char* name)
{
    QLabel* label = child<QLabel>(parent, name);
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}
