#pragma once

#include <QChar>
#include <QString>
#include <QWidget>

class QTimer;
class TallyvoxSettings;

namespace Ui {
class FreqAlertMessage;
}

// The reminder shown before a poll when the base runs on a frequency pair
// other than "AA": the two letters in large type with the steps that set a
// remote to them. It ends after the countdown chosen in the course settings or
// when the instructor closes it, and says so with messageReceived(). "Warn
// again on next question" skips it for later polls until the pair or the
// alert choice changes. Main thread only; the countdown runs on the main loop.
class FreqAlertMessage : public QWidget
{
    Q_OBJECT
public:
    // What the frequency-alert state does on entry, decided from the settings
    // and doesAlertToBeShown().
    struct Plan {
        bool setAlertLayout = false; // put the toolbar in its frequency-alert layout
        bool show = false;           // show the reminder and wait for messageReceived()
        unsigned int seconds = 0;    // countdown for setTimer; 0: until closed
    };
    // Both letters "A" (either case) or the reminder switched off for the next
    // question: nothing. Alert choice 0: until closed; 1, 2, 3: 30, 15, 5
    // seconds; any other choice: the alert layout, but no reminder.
    static Plan planFor(QChar first, QChar second, int alertChoice, bool alertToBeShown);

    // settings may be null (letters "A", choice 0); not owned.
    explicit FreqAlertMessage(TallyvoxSettings *settings, QWidget *parent = nullptr);
    // Stops the countdown and emits messageReceived() once more.
    ~FreqAlertMessage() override;

    // Starts a countdown of that many seconds; 0 hides the countdown line and
    // the reminder stays until closed.
    void setTimer(unsigned int seconds);
    bool doesAlertToBeShown() const { return m_showOnNextQuestion; }
    // Fills the main text with the settings' letters.
    void setLabels();

    // The countdown line ("Auto-closes in 30.").
    QString countdownText() const;
    QString mainHtml() const;
    bool isCountdownRunning() const;

public slots:
    void showWindow();
    void checkedNext(bool checked);
    void closeClicked();
    void resetShowOnNext();
    // One second of the countdown.
    void cb();

signals:
    void messageReceived();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void readLetters(QChar &first, QChar &second) const;
    void fitMainText();
    void showRemaining(unsigned int seconds);

    Ui::FreqAlertMessage *ui;
    TallyvoxSettings *m_settings;
    int m_alertChoice = 0;
    QChar m_first;
    QChar m_second;
    unsigned int m_duration = 0;
    int m_elapsed = 0;
    bool m_showOnNextQuestion = true;
    QString m_textTemplate;
    QTimer *m_countdown;
};
