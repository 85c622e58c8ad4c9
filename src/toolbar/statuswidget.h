#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class StatusWidget;
}

// The toolbar's one-line status ("Searching for a base...", "Roll call")
// shown while no poll controls are on show. Main thread only.
class StatusWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString statusText READ getStatusText WRITE setStatusText NOTIFY statusTextChanged)
public:
    explicit StatusWidget(QWidget *parent = nullptr);
    ~StatusWidget() override;

    QString getStatusText() const { return statusText; }
    void setStatusText(const QString &text);

    void switchNormalStyle();
    void switchSmallStyle();

signals:
    void statusTextChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applySize(const QSize &size);

    Ui::StatusWidget *ui;
    QString statusText;
    // The status shown before the toolbar sets one.
    QString initialText;
};
