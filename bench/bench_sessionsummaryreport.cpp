// A session summary workbook of a large class, 500 students x 40 questions,
// through the report engine and its real template, against openpyxl writing
// the same cells (bench/openpyxl_sessionsummary.py).
#include "reports/myexcelreport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

namespace {

const int kStudents = 500;
const int kQuestions = 40;

QString writeData(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Session_01data.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ROOT"));
    xml.writeStartElement(QStringLiteral("SESSION"));
    xml.writeAttribute(QStringLiteral("perf"), QString::number(kQuestions * 2));
    xml.writeAttribute(QStringLiteral("part"), QStringLiteral("5"));
    xml.writeStartElement(QStringLiteral("TITLE"));
    xml.writeAttribute(QStringLiteral("NAME"), QStringLiteral("Bench 101"));
    xml.writeTextElement(QStringLiteral("SESSION"), QStringLiteral("Session 1"));
    xml.writeTextElement(QStringLiteral("DATE"), QStringLiteral("12/12/2026"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("QUESTIONS"));
    for (int q = 1; q <= kQuestions; ++q) {
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("q%1").arg(q));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Question %1").arg(q));
        xml.writeAttribute(QStringLiteral("possiblePoints"), QStringLiteral("2"));
        xml.writeAttribute(QStringLiteral("pp"), QStringLiteral("2"));
        xml.writeAttribute(QStringLiteral("CorrectAnswer"), QStringLiteral("B"));
        xml.writeAttribute(QStringLiteral("AveragePoints"), QStringLiteral("1.2"));
        xml.writeAttribute(QStringLiteral("AveragePercent"), QStringLiteral("0.6"));
        xml.writeAttribute(QStringLiteral("file"), QString());
        xml.writeAttribute(QStringLiteral("desktopImage"), QString());
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("STUDENTS"));
    for (int s = 0; s < kStudents; ++s) {
        xml.writeStartElement(QStringLiteral("student"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Student %1").arg(s));
        xml.writeAttribute(QStringLiteral("StudentId"), QStringLiteral("s%1").arg(10000 + s));
        xml.writeAttribute(QStringLiteral("RemoteId"), QStringLiteral("#%1").arg(0x1000000 + s, 8, 16, QLatin1Char('0')));
        xml.writeAttribute(QStringLiteral("Partic"), QStringLiteral("5"));
        xml.writeStartElement(QStringLiteral("qr"));
        for (int q = 1; q <= kQuestions; ++q) {
            const int kind = (s + q) % 5;
            xml.writeStartElement(QStringLiteral("q"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("q%1").arg(q));
            xml.writeAttribute(QStringLiteral("score"), kind == 0 ? QStringLiteral("(NR)") : kind == 1 ? QStringLiteral("0") : QStringLiteral("2"));
            xml.writeAttribute(QStringLiteral("Response"), kind == 0 ? QStringLiteral("(NR)") : kind == 1 ? QStringLiteral("A") : QStringLiteral("B"));
            xml.writeAttribute(QStringLiteral("icr"), kind >= 2 ? QStringLiteral("1") : QStringLiteral("0"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return path;
}

// openpyxl's seconds for the same cells, or a negative number without it.
double openpyxlSeconds(const QString &data, const QString &out)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TALLYVOX_BENCH_DIR "/openpyxl_sessionsummary.py"), data, out});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return -1;
    return python.readAllStandardOutput().trimmed().toDouble();
}

void BM_SessionSummaryReport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString data = writeData(dir);
    double engineSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int result = myexcelreport::createReport(QStringLiteral("sessionSummary.xlsx"), dir.path(), data,
                                                       QStringLiteral("Bench.xlsx"));
        engineSeconds = timer.nsecsElapsed() / 1e9;
        if (result != 0)
            state.SkipWithError("the report failed");
    }
    const double reference = openpyxlSeconds(data, dir.filePath(QStringLiteral("openpyxl.xlsx")));
    state.counters["engine_s"] = engineSeconds;
    state.counters["openpyxl_s"] = reference;
    state.SetLabel(reference > 0
                       ? QStringLiteral("%1 students x %2 questions: %3 s, openpyxl %4 s (%5x as fast; goal: faster)")
                             .arg(kStudents).arg(kQuestions).arg(engineSeconds, 0, 'f', 2)
                             .arg(reference, 0, 'f', 2).arg(reference / engineSeconds, 0, 'f', 2)
                             .toStdString()
                       : std::string("openpyxl not available for the reference"));
}

} // namespace

BENCHMARK(BM_SessionSummaryReport)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
