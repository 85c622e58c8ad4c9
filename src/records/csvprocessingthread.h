#pragma once

#include <QString>
#include <QThread>

class MainWindow;

// Converts a session file of an earlier version ("L*.csv") into a session
// record beside it: "L….xml" and its copy "L….raw", the same record the
// session export writes. The thread is never started: the start window calls
// processFile on the interface thread, one file after another.
class CsvProcessingThread : public QThread
{
    Q_OBJECT
public:
    enum Outcome {
        Converted,        // the record and its copy were written
        AlreadyConverted, // a record of that name exists and was left untouched
        Failed            // nothing written: unreadable source, no ".csv" suffix, or a write failed
    };

    // Neither pointer is used; both may be null.
    explicit CsvProcessingThread(MainWindow *window = nullptr, QObject *parent = nullptr);

    // False when the file could not be converted (nothing was written);
    // true when it was, or when its record exists already.
    bool processFile(const QString &sourcePath);
    Outcome convert(const QString &sourcePath);

    // The source path with its ".csv" suffix (any letter case) replaced by
    // "." + extension; empty when the path does not end in ".csv", so a
    // record can never be written over its source.
    static QString replaceSuffix(const QString &sourcePath, const QString &extension);

private:
    MainWindow *window;
};
