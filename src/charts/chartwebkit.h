#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "session/ivoteconstants.h"

class IChartView;
namespace Ui {
class ChartWebKit;
}

// The only channel between the chart window and the chart pages. Calls go
// into the page as JavaScript (every text as an escaped string literal, see
// ChartScript); the page calls back through this object, exposed as
// window.callback, and each call is re-emitted as a signal. Nothing is ever
// read back from the page. GUI thread only.
class ChartWebKit : public QWidget
{
    Q_OBJECT
public:
    // view: the web view to use (the bridge becomes its parent); null when
    // there is none (the chart library could not be loaded).
    explicit ChartWebKit(QWidget *parent = nullptr, IChartView *view = nullptr);
    ~ChartWebKit() override;

    void init();
    void setScrollDirection(const QString &direction);
    void loadPrecision(unsigned int precision);
    void loadCorrectAnswers(const QStringList &answers);
    void setColor(const bool &color);
    void updateValues(const QMap<QString, int> &values, unsigned int totalVotes, unsigned int firstIndex,
                      int answerCount, int maxKeyLength);
    void updateHistogramData(const QString &histogram, unsigned int shownVotes);
    void reInitVertical();
    void reInitHorizontal();
    void reInitHistogramHorizontal();
    void setCorrectBin(const QString &key);
    void unsetCorrectBin(const QString &key);
    // Loads the page of mode (for 103 the bars or the histogram); any other
    // mode keeps the current page. Returns at once; readySignal() follows.
    void resetChart(const IVoteConstants::VoteMode &mode, const bool &notHistogram);

    IChartView *view() const { return m_view; }
    double getReferenceScale() const { return m_referenceScale; }

    // Called by the pages, every argument as text.
    Q_INVOKABLE void callbackCorrectAnswer();
    Q_INVOKABLE void callbackCorrectAnswer(QString key, QString value);
    Q_INVOKABLE void callbackClearAnswers();
    Q_INVOKABLE void callbackCompare();
    Q_INVOKABLE void callbackPrecision(QString num);
    Q_INVOKABLE void callbackVertical();
    Q_INVOKABLE void callbackHorizontal();
    Q_INVOKABLE void callbackHistogram();
    Q_INVOKABLE void callbackScrollEvent(QString scale);
    Q_INVOKABLE void callbackDragScroll(QString indexDelta);
    Q_INVOKABLE void callbackStopDragScroll();

signals:
    void correctAnswerSignal();
    void correctAnswerSignal(QString key);
    void clearAnswersSignal();
    void compareClickedSignal();
    void precisionClickedSignal(int precision);
    void verticalChartSignal();
    void horizontalChartSignal();
    void histogramChartSignal();
    void scrollDownSignal();
    void scrollUpSignal();
    void dragScrollDownSignal(int index);
    void dragScrollUpSignal(int index);
    void dragStopScrollSignal();
    void readySignal();

public slots:
    void readySignalEmitter(bool ok);

private:
    void evaluate(const QString &script);
    void evaluate(const QStringList &scripts);
    void load(const QUrl &url);
    void exposeCallback();

    Ui::ChartWebKit *ui;
    IChartView *m_view; // child widget; deleted with this widget
    double m_referenceScale = 1.0;
};
