/*
 * Carries calls and events between the chart window and the web page. Outgoing methods get their
 * text from ChartScript and pass it to the view through evaluate(); the callbacks convert the
 * page's text arguments where needed and emit signals. A page change starts in resetChart() and
 * ends in readySignalEmitter(), which prepares the new page before readySignal() goes out. The
 * reference scale is the state that scroll events share from one call to the next.
 */
#include "charts/chartwebkit.h"

#include "charts/chartscript.h"
#include "charts/unavailablechartview.h"
#include "ui_chartwebkit.h"

#include <QVBoxLayout>

#include <limits>

// The chart pages are built into the user-interface library; a static
// library's resources must be registered by hand.
static void registerChartPages()
{
    // The initializer runs on the first call only. Q_INIT_RESOURCE cannot be used inside a
    // namespace, so this function stays outside the unnamed one below.
    static const bool registered = []() {
        Q_INIT_RESOURCE(chartpages);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace {
// A scale must differ from the reference by more than this factor, up or down, to count as a
// scroll.
const double kScrollStep = 1.1;
}

// A null view is replaced by UnavailableChartView, so m_view is never null and the other methods
// use it without a check.
ChartWebKit::ChartWebKit(QWidget *parent, IChartView *view)
    : QWidget(parent), ui(new Ui::ChartWebKit), m_view(view ? view : new UnavailableChartView)
{
    // Must come before load() below, because the empty page is itself one of these resources.
    registerChartPages();
    ui->setupUi(this);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view->widget());
    // Set before the first load, so that its end is reported too.
    m_view->setLoadFinishedHandler([this](bool ok) { readySignalEmitter(ok); });
    load(ChartScript::emptyPageUrl());
    exposeCallback();
}

ChartWebKit::~ChartWebKit()
{
    // The view may report a load while the widget tree is torn down.
    m_view->setLoadFinishedHandler(nullptr);
    // Frees only the struct of pointers. The child widgets, the view included, go later in the
    // QWidget destructor, so m_view is still valid above.
    delete ui;
}

void ChartWebKit::evaluate(const QString &script)
{
    m_view->evaluateJavaScript(script);
}

void ChartWebKit::evaluate(const QStringList &scripts)
{
    for (const QString &script : scripts)
        evaluate(script);
}

void ChartWebKit::load(const QUrl &url)
{
    m_view->load(url);
}

void ChartWebKit::exposeCallback()
{
    m_view->exposeObject(QStringLiteral("callback"), this);
}

void ChartWebKit::init()
{
    evaluate(ChartScript::init());
}

void ChartWebKit::setScrollDirection(const QString &direction)
{
    evaluate(ChartScript::setScrollDirection(direction));
}

void ChartWebKit::loadPrecision(unsigned int precision)
{
    evaluate(ChartScript::loadPrecision(precision));
}

void ChartWebKit::loadCorrectAnswers(const QStringList &answers)
{
    evaluate(ChartScript::loadCorrectAnswers(answers));
}

void ChartWebKit::setColor(const bool &color)
{
    evaluate(ChartScript::setColor(color));
}

void ChartWebKit::updateValues(const QMap<QString, int> &values, unsigned int totalVotes,
                               unsigned int firstIndex, int answerCount, int maxKeyLength)
{
    evaluate(ChartScript::updateValues(values, totalVotes, firstIndex, answerCount, maxKeyLength));
}

void ChartWebKit::updateHistogramData(const QString &histogram, unsigned int shownVotes)
{
    evaluate(ChartScript::updateHistogramData(histogram, shownVotes));
}

void ChartWebKit::reInitVertical()
{
    evaluate(ChartScript::reInitVertical());
}

void ChartWebKit::reInitHorizontal()
{
    evaluate(ChartScript::reInitHorizontal());
}

void ChartWebKit::reInitHistogramHorizontal()
{
    evaluate(ChartScript::reInitHistogramHorizontal());
}

void ChartWebKit::setCorrectBin(const QString &key)
{
    evaluate(ChartScript::setBin(key));
}

void ChartWebKit::unsetCorrectBin(const QString &key)
{
    evaluate(ChartScript::unsetBin(key));
}

void ChartWebKit::resetChart(const IVoteConstants::VoteMode &mode, const bool &notHistogram)
{
    const QUrl url = ChartScript::pageUrl(mode, notHistogram);
    // With an empty URL no load starts, so this call brings no readySignal().
    if (!url.isEmpty())
        load(url);
}

void ChartWebKit::callbackCorrectAnswer()
{
    emit correctAnswerSignal();
}

void ChartWebKit::callbackCorrectAnswer(QString key, QString value)
{
    Q_UNUSED(value)
    emit correctAnswerSignal(key);
}

void ChartWebKit::callbackClearAnswers()
{
    emit clearAnswersSignal();
}

void ChartWebKit::callbackCompare()
{
    emit compareClickedSignal();
}

void ChartWebKit::callbackPrecision(QString num)
{
    // Text that is no integer, such as "abc" or "2.5", is still reported, as 0, so receivers must
    // cope with 0.
    int precision = 0;
    if (!ChartScript::readInt(num, &precision))
        precision = 0;
    emit precisionClickedSignal(precision);
}

void ChartWebKit::callbackVertical()
{
    emit verticalChartSignal();
}

void ChartWebKit::callbackHorizontal()
{
    emit horizontalChartSignal();
}

void ChartWebKit::callbackHistogram()
{
    emit histogramChartSignal();
}

void ChartWebKit::callbackScrollEvent(QString scale)
{
    double value = 0;
    // A scale of 0 would count as a scroll up and leave 0 as the reference, the divisor for the
    // next event.
    if (!ChartScript::readDouble(scale, &value) || value <= 0)
        return;
    // From the initial reference 1.0, a scale of 1.2 emits scrollDownSignal() and moves the
    // reference to 1.32, so the next scroll down needs more than 1.452. A scale of 1.05 would
    // change nothing.
    const double ratio = value / m_referenceScale;
    if (ratio > kScrollStep) {
        m_referenceScale = value * kScrollStep;
        emit scrollDownSignal();
    } else if (ratio < 1.0 / kScrollStep) {
        m_referenceScale = value / kScrollStep;
        emit scrollUpSignal();
    }
}

void ChartWebKit::callbackDragScroll(QString indexDelta)
{
    int delta = 0;
    // The smallest int has no positive counterpart, so -delta below would overflow.
    if (!ChartScript::readInt(indexDelta, &delta) || delta == std::numeric_limits<int>::min())
        return;
    // Both signals carry a positive distance: 3 scrolls down by 3, -2 scrolls up by 2, and 0 emits
    // nothing.
    if (delta > 0)
        emit dragScrollDownSignal(delta);
    else if (delta < 0)
        emit dragScrollUpSignal(-delta);
}

void ChartWebKit::callbackStopDragScroll()
{
    emit dragStopScrollSignal();
}

void ChartWebKit::readySignalEmitter(bool ok)
{
    // A failed load ends here, and the window is not told that it may draw.
    if (!ok)
        return;
    // A new page starts without the object, and in English.
    exposeCallback();
    evaluate(ChartScript::setTexts());
    // Comes last because a receiver may call into the page at once, and by then the callback
    // object and the texts have been handed over.
    emit readySignal();
}
