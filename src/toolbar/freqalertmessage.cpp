/*
 * Reminds the user of the frequency letters in use and can close on a countdown. planFor decides
 * whether and for how long to show it, setTimer starts the countdown, and cb counts it down once a
 * second. Expiry, the close button, closing the window and destruction all end in messageReceived;
 * the widget does not hide itself. The letters are read again at each showing, and a settings
 * update that changes them or the alert choice turns the reminder for the next question back on.
 */
#include "toolbar/freqalertmessage.h"

#include "settings/tallyvoxsettings.h"
#include "toolbar/qtalwaysontop.h"
#include "ui_freqalertmessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>

namespace {
const int kStepMs = 1000;
const QChar kDefaultLetter = QLatin1Char('A');
} // namespace

FreqAlertMessage::Plan FreqAlertMessage::planFor(QChar first, QChar second, int alertChoice, bool alertToBeShown)
{
    Plan plan;
    // With both letters at A, in either case, there is nothing to remind of and the plan stays as
    // constructed. One differing letter is enough: 'a' and 'B' with choice 2 give a showing of 15
    // seconds.
    if ((first.toUpper() == kDefaultLetter && second.toUpper() == kDefaultLetter) || !alertToBeShown)
        return plan;
    plan.setAlertLayout = true;
    switch (alertChoice) {
    // Zero seconds means no countdown: setTimer hides the time line and the reminder waits for the
    // user.
    case 0: plan.show = true; plan.seconds = 0; break;
    case 1: plan.show = true; plan.seconds = 30; break;
    case 2: plan.show = true; plan.seconds = 15; break;
    case 3: plan.show = true; plan.seconds = 5; break;
    default: break; // "not at all" or unknown: straight on
    }
    return plan;
}

FreqAlertMessage::FreqAlertMessage(TallyvoxSettings *settings, QWidget *parent)
    : QWidget(parent), ui(new Ui::FreqAlertMessage), m_settings(settings), m_countdown(new QTimer(this))
{
    // This choice and the letters read next are what resetShowOnNext later compares the settings
    // with.
    m_alertChoice = settings ? int(settings->getFreqAlert()) : 0;
    readLetters(m_first, m_second);

    ui->setupUi(this);

    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    QtAlwaysOnTop().apply(this, IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndClosable);

    // Kept before setLabels fills in the letters. Taken any later, the text would no longer hold
    // the placeholders, and new letters could not be inserted.
    m_textTemplate = ui->mainText->toHtml();
    setTimer(0);
    setLabels();
    connect(m_countdown, &QTimer::timeout, this, &FreqAlertMessage::cb);

    ui->nextQ->setChecked(true);
    ui->close->setDefault(true);

    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));

    connect(ui->close, &QPushButton::clicked, this, &FreqAlertMessage::closeClicked);
    connect(ui->nextQ, &QCheckBox::toggled, this, &FreqAlertMessage::checkedNext);
    if (settings)
        connect(settings, &TallyvoxSettings::settingsUpdatedSignal, this, &FreqAlertMessage::resetShowOnNext);
}

FreqAlertMessage::~FreqAlertMessage()
{
    m_countdown->stop();
    // Emitted here too, so that whoever waits for the reminder to end is told when it is destroyed
    // while showing.
    emit messageReceived();
    delete ui;
}

void FreqAlertMessage::readLetters(QChar &first, QChar &second) const
{
    first = m_settings ? m_settings->getFrequency(1).toUpper() : kDefaultLetter;
    second = m_settings ? m_settings->getFrequency(2).toUpper() : kDefaultLetter;
}

void FreqAlertMessage::showRemaining(unsigned int seconds)
{
    ui->time->setText(tr("Auto-closes in") + QLatin1Char(' ') + QString::number(seconds) + QLatin1Char('.'));
}

void FreqAlertMessage::setTimer(unsigned int seconds)
{
    m_duration = seconds;
    m_elapsed = 0;
    showRemaining(seconds);
    if (seconds != 0) {
        ui->time->show();
        m_countdown->start(kStepMs);
    } else {
        // A countdown of an earlier showing must not run on unseen.
        m_countdown->stop();
        ui->time->hide();
    }
}

void FreqAlertMessage::cb()
{
    ++m_elapsed;
    // With 15 seconds, the first tick shows 14, the fourteenth shows 1, and the fifteenth stops
    // the timer and reports the end instead of showing 0.
    if (m_elapsed >= int(m_duration)) {
        m_countdown->stop();
        emit messageReceived();
        return;
    }
    showRemaining(m_duration - unsigned(m_elapsed));
}

void FreqAlertMessage::setLabels()
{
    readLetters(m_first, m_second);
    // The designed HTML is its own source text, so a catalogue may translate it.
    QString text = QCoreApplication::translate("FreqAlertMessage", m_textTemplate.toUtf8().constData());
    // For letters B and C, %1 becomes "BC", %2 "B" and %3 "C". Each call starts again from the
    // template, so earlier letters leave no trace.
    text.replace(QStringLiteral("%1"), QString(m_first) + m_second);
    text.replace(QStringLiteral("%2"), QString(m_first));
    text.replace(QStringLiteral("%3"), QString(m_second));
    ui->mainText->setHtml(text);
    fitMainText();
}

void FreqAlertMessage::fitMainText()
{
    // Point sizes come out larger on screens of more than 72 dpi; the window
    // then grows rather than hide the steps behind a scroll bar.
    QScopedPointer<QTextDocument> unwrapped(ui->mainText->document()->clone());
    // A width of -1 turns wrapping off, which gives the text's natural size. Measuring a clone
    // leaves the displayed document's layout alone.
    unwrapped->setTextWidth(-1);
    const int frame = 2 * ui->mainText->frameWidth();
    // Room for the frame on both sides plus 4 pixels: a frame width of 1 adds 6 to width and
    // height.
    const QSize needed = unwrapped->size().toSize() + QSize(frame + 4, frame + 4);
    ui->mainText->setMinimumSize(needed);
    // Now, so that centring sees the final size.
    if (layout())
        layout()->activate();
}

QString FreqAlertMessage::countdownText() const
{
    return ui->time->text();
}

QString FreqAlertMessage::mainHtml() const
{
    return ui->mainText->toHtml();
}

bool FreqAlertMessage::isCountdownRunning() const
{
    return m_countdown->isActive();
}

void FreqAlertMessage::showWindow()
{
    show();
}

void FreqAlertMessage::checkedNext(bool checked)
{
    m_showOnNextQuestion = checked;
}

void FreqAlertMessage::closeClicked()
{
    m_countdown->stop();
    emit messageReceived();
}

void FreqAlertMessage::resetShowOnNext()
{
    if (!m_settings)
        return;
    const int choice = int(m_settings->getFreqAlert());
    QChar first, second;
    readLetters(first, second);
    // An update that touches neither the alert choice nor a letter must not undo the user's wish
    // to skip the reminder.
    if (choice == m_alertChoice && first == m_first && second == m_second)
        return;
    m_showOnNextQuestion = true;
    ui->nextQ->setChecked(true);
    m_alertChoice = choice;
}

void FreqAlertMessage::showEvent(QShowEvent *event)
{
    // The letters may have changed since the last showing, so the text is rebuilt before the
    // window appears.
    setLabels();
    QWidget::showEvent(event);
}

void FreqAlertMessage::closeEvent(QCloseEvent *event)
{
    // The state that showed the reminder hides it when it moves on.
    event->ignore();
    m_countdown->stop();
    emit messageReceived();
}

void FreqAlertMessage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
