#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// "Polling stopped": the second page of the toolbar's polling stack, which
// the toolbar never selects. Main thread only.
class PollingStoppedStateWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString statusStoppedLabel READ getStatusStoppedLabel WRITE setStatusStoppedLabel
                   NOTIFY statusLabelStoppedChanged)
public:
    explicit PollingStoppedStateWidget(QWidget *parent = nullptr);

    QString getStatusStoppedLabel() const;
    void setStatusStoppedLabel(const QString &text);

public slots:
    void refreshUiOnStopVotes();

signals:
    // Declared for the property; never emitted.
    void statusLabelStoppedChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QString m_ownText;
    QLabel *m_label;
};
