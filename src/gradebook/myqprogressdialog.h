#pragma once

#include <QProgressDialog>

class QLabel;

// The gradebook's loading dialog: "Loading", 0 to 100, with a Cancel button.
class MyQProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    explicit MyQProgressDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_label;
};
