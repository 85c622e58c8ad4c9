#pragma once

#include "update/intelhex.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <memory>

class Controller;
class QTextStream;

// A writer of one of the base's two microcontrollers from an Intel HEX file:
// it reads the opened file record by record, turns the records into the
// base's firmware commands and sends them through the controller, which
// hands them to every USB base. The start window calls the operations in a
// fixed order (close, check name, test-open, open, query, then burn until a
// non-zero result) and reads the base's acknowledgements itself where the
// flasher does not.
//
// Results are FirmwareResult codes (0 success). Main thread only; the
// pauses block it.
class UpdateBaseFirmware : public QObject
{
    Q_OBJECT
public:
    ~UpdateBaseFirmware() override;

public slots:
    // Sends the next record(s) of the opened file; the name is not used.
    // progress receives a value for the progress bar. 0 while more remains,
    // 6 at the end of the file, another code on an error.
    virtual int burnFirmwareIntoFlash(QString fileName, int &progress) = 0;
    virtual QString getDefaultFileName() = 0;
    // Opens the file as the current input, at its start; 3 (and the previous
    // input kept) when it cannot be read.
    virtual int openFile(QString fileName);
    virtual int queryBaseStatus() = 0;
    virtual int queryBaseBootloaderModeWithOriginalInterface() = 0;
    virtual int enterBootloaderMode() = 0;
    virtual int startFirmwareUpdate() = 0;
    virtual int endFirmwareUpdate() = 0;
    // 1 for an empty name, 2 for a name without ".hex" (any letter case).
    virtual int validateFileName(QString fileName);
    // Drops the current input; 0.
    virtual int closeFile(QString fileName);
    // 0 when the file can be opened for reading, else 3.
    virtual int canOpenFile(QString fileName);
    virtual QString getFileName();
    // True once the end record has been handled (and acknowledged, where the
    // flasher waits for it); cleared by every data record sent.
    virtual bool ifInputFileComplete();
    virtual int burnFirmwareDataRecordIntoFlash() = 0;
    virtual int burnFirmwareCRCIntoFlash() = 0;
    virtual int burnFirmwareEndDataRecordIntoFlash() = 0;

public:
    // The whole check of a file before anything is sent to the base: its
    // name, that it opens, and every record of it for this microcontroller.
    virtual int checkFile(const QString &fileName) = 0;

protected:
    UpdateBaseFirmware(Controller *controller, const QString &defaultFileName, QObject *parent);

    // Reads the next line that is not empty into currentLine and parses it;
    // false at the end of the input (or without one). code gets the parse
    // result.
    bool readNextRecord(IntelHexRecord &record, int &code);
    bool atEnd() const;

    Controller *const controller;
    const QString fileName;
    QFile firmwareFile;
    std::unique_ptr<QTextStream> stream;
    QString currentLine;
    int position = 0;
    int byteCount = 0;
    int address = 0;
    int secondAddress = 0;
    int recordType = -1;
    bool complete = false;
    int lineCounter = 0;
};
