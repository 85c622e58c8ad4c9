/*
 * Fills a bare dialog with the two labels and the button box and returns them for the caller to
 * finish. The dialog owns the widgets, so the returned pointers last only as long as it does.
 */
#include "update/updatefailform.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

UpdateFailForm::Parts UpdateFailForm::build(QDialog *dialog, const char *boldName, const QString &boldText,
                                            const char *textName, const QString &text)
{
    dialog->setFixedSize(400, 200);
    // Changing window flags hides a visible window, so build belongs before the dialog is shown.
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(dialog);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    Parts parts{new QLabel(boldText, dialog), new QLabel(text, dialog),
                new QDialogButtonBox(Qt::Horizontal, dialog)};
    parts.bold->setObjectName(QLatin1String(boldName));
    QFont font = parts.bold->font();
    font.setBold(true);
    parts.bold->setFont(font);
    parts.text->setObjectName(QLatin1String(textName));
    parts.text->setWordWrap(true);
    parts.buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(parts.bold);
    layout->addWidget(parts.text);
    layout->addStretch();
    layout->addWidget(parts.buttons);
    // The box is still empty here; buttons the caller adds later end the dialog through these
    // connections.
    QObject::connect(parts.buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(parts.buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return parts;
}
