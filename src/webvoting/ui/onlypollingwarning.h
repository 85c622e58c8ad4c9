#ifndef ONLYPOLLINGWARNING_H
#define ONLYPOLLINGWARNING_H

#include <QDialog>

namespace Ui {
class OnlyPollingWarning;
}

// "Close Polling": shown in place of the registration dialog while a class
// session is open, since the registration must not change under a running
// web session.
class OnlyPollingWarning : public QDialog
{
    Q_OBJECT
public:
    explicit OnlyPollingWarning(QWidget* parent);
    ~OnlyPollingWarning() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Ui::OnlyPollingWarning* ui;
};

#endif // ONLYPOLLINGWARNING_H
