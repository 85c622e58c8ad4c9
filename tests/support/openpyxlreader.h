#pragma once

// Workbooks read as openpyxl reads them, by one Python process kept for the
// whole test program: importing openpyxl takes about a second of processor
// time, reading a small workbook a few milliseconds, so a test that reads
// dozens of workbooks pays for the import once. A reader that died or hung
// is started again for the next workbook.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QCoreApplication>
#include <QtGlobal>

#include <memory>

class OpenpyxlReader
{
public:
    // True when openpyxl can be imported (asked once).
    static bool available()
    {
        static const bool found = [] {
            QProcess probe;
            probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit
                   && probe.exitCode() == 0;
        }();
        return found;
    }

    // The values of the first sheet of the workbook at path (cached values,
    // as data_only reads them), row by row, as Python's json writes them
    // (dates as text); ok false, with a warning in the test's log, when the
    // workbook or its reader failed.
    static QJsonArray firstSheet(const QString &path, bool *ok = nullptr)
    {
        const QJsonObject answer = instance().read(path);
        if (ok)
            *ok = answer.contains(QStringLiteral("rows"));
        if (!answer.contains(QStringLiteral("rows")))
            qWarning("openpyxl did not read %s: %s", qPrintable(path),
                     qPrintable(answer.value(QStringLiteral("error")).toString()));
        return answer.value(QStringLiteral("rows")).toArray();
    }

private:
    static constexpr int kReadMs = 60000;

    // Ended with the application, while its process can still be waited for.
    static OpenpyxlReader &instance()
    {
        static OpenpyxlReader *reader = nullptr;
        if (!reader) {
            reader = new OpenpyxlReader;
            qAddPostRoutine([] {
                delete reader;
                reader = nullptr;
            });
        }
        return *reader;
    }

    QJsonObject read(const QString &path)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!m_python || m_python->state() != QProcess::Running)
                start();
            m_python->write(path.toUtf8() + '\n');
            QByteArray line;
            while (!m_python->canReadLine()) {
                if (m_python->state() != QProcess::Running || !m_python->waitForReadyRead(kReadMs))
                    break;
            }
            if (m_python->canReadLine())
                line = m_python->readLine();
            const QJsonDocument answer = QJsonDocument::fromJson(line);
            if (answer.isObject())
                return answer.object();
            // Died or hung: its stderr says why, and a new one reads the workbook.
            const QByteArray errors = m_python->readAllStandardError();
            stop();
            if (attempt == 1)
                return QJsonObject{{QStringLiteral("error"), QString::fromUtf8(errors)}};
        }
        return {};
    }

    void start()
    {
        stop();
        m_python.reset(new QProcess);
        // One line in, a path in UTF-8; one line of JSON out.
        m_python->start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"),
                         QStringLiteral("import json, os, sys, openpyxl\n"
                                        "while True:\n"
                                        "    line = sys.stdin.buffer.readline()\n"
                                        "    if not line:\n"
                                        "        break\n"
                                        "    try:\n"
                                        "        book = openpyxl.load_workbook(line.rstrip(b'\\n').decode('utf-8'), data_only=True)\n"
                                        "        answer = {'rows': [list(r) for r in book.worksheets[0].iter_rows(values_only=True)]}\n"
                                        "    except Exception as e:\n"
                                        "        answer = {'error': repr(e)}\n"
                                        "    sys.stdout.write(json.dumps(answer, default=str) + '\\n')\n"
                                        "    sys.stdout.flush()\n")});
        m_python->waitForStarted(kReadMs);
    }

    void stop()
    {
        if (!m_python)
            return;
        m_python->closeWriteChannel();
        if (!m_python->waitForFinished(5000)) {
            m_python->kill();
            m_python->waitForFinished(5000);
        }
        m_python.reset();
    }

    ~OpenpyxlReader() { stop(); }

    std::unique_ptr<QProcess> m_python;
};
