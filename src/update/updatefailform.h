#pragma once

class QDialog;
class QDialogButtonBox;
class QLabel;
class QString;

// The form both update failure dialogs share: a bold label, a word-wrapped
// label and a button box at the bottom that ends the dialog by its roles.
namespace UpdateFailForm {
struct Parts {
    QLabel *bold;
    QLabel *text;
    QDialogButtonBox *buttons;
};
Parts build(QDialog *dialog, const char *boldName, const QString &boldText, const char *textName,
            const QString &text);
}
