#include "toolbar/qtalwaysontop.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace {

using Effect = QtAlwaysOnTop::Effect;

constexpr Qt::WindowFlags none{};
constexpr Qt::WindowFlags onTop = Qt::WindowStaysOnTopHint;
constexpr Qt::WindowFlags resizeButtons = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

// Window state that must outlive a caller's later setWindowFlags(), kept on
// the window the way a native window keeps it.
const char *const kKeyOnlyIfNeeded = "_tallyvox_keyOnlyIfNeeded";
// Marks the windows this helper made application-modal, so that ending the
// modal state never touches a message box's or another dialog's own.
const char *const kRunModal = "_tallyvox_runModal";

// One row per mode, in mode order (IAlwaysOnTop::Mode).
// Columns: set, clear, window type, show without activating, key only if
// needed, modality, activate now.
const Effect kEffects[QtAlwaysOnTop::modeCount] = {
    // 0 AlwaysOnTopOnly: above other windows.
    {onTop, none, Effect::KeepType, false, false, Effect::KeepModality, false},
    // 1 Nonactivating: showing it leaves the presentation active.
    {none, none, Effect::KeepType, true, false, Effect::KeepModality, false},
    // 2 NoTitleBarAndOnTop: borderless, above other windows.
    {onTop | Qt::FramelessWindowHint, none, Effect::KeepType, false, false, Effect::KeepModality, false},
    // 3 no title bar, close or resize buttons; non-activating; key only if needed.
    {onTop | Qt::FramelessWindowHint, none, Effect::KeepType, true, true, Effect::KeepModality, false},
    // 4 utility panel with its title bar; non-activating; key only if needed.
    {onTop, none, Effect::ToolType, true, true, Effect::KeepModality, false},
    // 5 utility panel keeping title and close, losing minimise and resize.
    {onTop | Qt::CustomizeWindowHint, resizeButtons, Effect::ToolType, true, true, Effect::KeepModality, false},
    // 6 RunModal: application-modal until StopModal.
    {none, none, Effect::KeepType, false, false, Effect::SetApplicationModal, false},
    // 7 StopModal: ends the application-modal state.
    {none, none, Effect::KeepType, false, false, Effect::ResetModality, false},
    // 8 like 5 but an ordinary (not utility) window; focus rules unchanged.
    {onTop | Qt::CustomizeWindowHint, Qt::WindowMaximizeButtonHint, Effect::NotToolType, true, false,
     Effect::KeepModality, false},
    // 9 BecomesKeyOnlyIfNeeded.
    {none, none, Effect::KeepType, false, true, Effect::KeepModality, false},
    // 10 MakeKeyWindow.
    {none, none, Effect::KeepType, false, false, Effect::KeepModality, true},
    // 11 MouseSelection: nothing.
    {none, none, Effect::KeepType, false, false, Effect::KeepModality, false},
    // 12 LevelAndStyleMask: only reads the window; nothing.
    {none, none, Effect::KeepType, false, false, Effect::KeepModality, false},
};

} // namespace

const QtAlwaysOnTop::Effect *QtAlwaysOnTop::effectOf(int mode)
{
    if (mode < 0 || mode >= modeCount)
        return nullptr;
    return &kEffects[mode];
}

bool QtAlwaysOnTop::needsKeyboard(const QWidget *window)
{
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (const QWidget *child : children) {
        if (child->window() != window || child->focusPolicy() == Qt::NoFocus || !child->isEnabled())
            continue;
        if (const auto *line = qobject_cast<const QLineEdit *>(child)) {
            if (!line->isReadOnly())
                return true;
        } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(child)) {
            if (!spin->isReadOnly())
                return true;
        } else if (const auto *combo = qobject_cast<const QComboBox *>(child)) {
            if (combo->isEditable())
                return true;
        } else if (const auto *text = qobject_cast<const QTextEdit *>(child)) {
            if (!text->isReadOnly())
                return true;
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(child)) {
            if (!plain->isReadOnly())
                return true;
        }
    }
    return false;
}

void QtAlwaysOnTop::setModality(QWidget *window, Qt::WindowModality modality)
{
    if (window->windowModality() == modality)
        return;
    // The window system learns a window's modality when it is shown.
    const bool visible = window->isVisible();
    if (visible)
        window->hide();
    window->setWindowModality(modality);
    if (visible)
        window->show();
}

void QtAlwaysOnTop::apply(QWidget *widget, int mode)
{
    const Effect *effect = effectOf(mode);
    if (!effect || !widget)
        return;
    QWidget *window = widget->window();

    if (effect->keyOnlyIfNeeded)
        window->setProperty(kKeyOnlyIfNeeded, true);

    Qt::WindowFlags flags = window->windowFlags();
    flags |= effect->set;
    flags &= ~effect->clear;
    const Qt::WindowFlags type = flags & Qt::WindowType_Mask;
    if (effect->type == Effect::ToolType)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
    else if (effect->type == Effect::NotToolType && type == Qt::Tool)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    if (window->property(kKeyOnlyIfNeeded).toBool())
        flags.setFlag(Qt::WindowDoesNotAcceptFocus, !needsKeyboard(window));

    if (flags != window->windowFlags()) {
        // setWindowFlags hides a shown window; show it again as it was.
        const bool visible = window->isVisible();
        window->setWindowFlags(flags);
        if (visible)
            window->show();
    }
    if (effect->showWithoutActivating)
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);

    if (effect->modality == Effect::SetApplicationModal) {
        window->setProperty(kRunModal, true);
        setModality(window, Qt::ApplicationModal);
    } else if (effect->modality == Effect::ResetModality) {
        // Ends the modal state of this window or, as the application's modal
        // run would, of whichever window this helper made modal.
        QList<QWidget *> modal;
        if (window->property(kRunModal).toBool())
            modal.append(window);
        else
            for (QWidget *topLevel : QApplication::topLevelWidgets())
                if (topLevel->property(kRunModal).toBool())
                    modal.append(topLevel);
        for (QWidget *each : qAsConst(modal)) {
            each->setProperty(kRunModal, false);
            setModality(each, Qt::NonModal);
        }
    }

    if (effect->activate) {
        window->raise();
        window->activateWindow();
    }
}
