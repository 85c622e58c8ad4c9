/*
 * Shared input side of the firmware writers: it checks the name, opens the HEX file and hands out
 * parsed records. openFile puts a text stream over firmwareFile, and readNextRecord moves that one
 * stream forward, so the place in the file is kept between calls. Sending is left to the
 * subclasses.
 */
#include "update/updatebasefirmware.h"

#include "update/firmwareresult.h"

#include <QTextStream>

UpdateBaseFirmware::UpdateBaseFirmware(Controller *controller, const QString &defaultFileName,
                                       QObject *parent)
    : QObject(parent), controller(controller), fileName(defaultFileName)
{
}

UpdateBaseFirmware::~UpdateBaseFirmware() = default;

int UpdateBaseFirmware::validateFileName(QString name)
{
    if (name.isEmpty())
        return FirmwareResult::EmptyFileName;
    if (!name.contains(QLatin1String(".hex"), Qt::CaseInsensitive))
        return FirmwareResult::NoHexExtension;
    return FirmwareResult::Success;
}

int UpdateBaseFirmware::closeFile(QString)
{
    stream.reset();
    return FirmwareResult::Success;
}

int UpdateBaseFirmware::canOpenFile(QString name)
{
    QFile probe(name);
    if (!probe.open(QIODevice::ReadOnly))
        return FirmwareResult::CannotOpen;
    probe.close();
    return FirmwareResult::Success;
}

int UpdateBaseFirmware::openFile(QString name)
{
    // A failed open keeps the previous input, so the stream moves to the new
    // file only once it is open.
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::ReadOnly))
        return FirmwareResult::CannotOpen;
    file->close();
    // The stream points at firmwareFile, so it goes first; setFileName in turn needs a closed
    // file.
    stream.reset();
    firmwareFile.close();
    firmwareFile.setFileName(name);
    if (!firmwareFile.open(QIODevice::ReadOnly))
        return FirmwareResult::CannotOpen;
    stream = std::make_unique<QTextStream>(&firmwareFile);
    stream->setCodec("UTF-8");
    complete = false;
    lineCounter = 0;
    recordType = -1;
    return FirmwareResult::Success;
}

QString UpdateBaseFirmware::getFileName()
{
    return fileName;
}

bool UpdateBaseFirmware::ifInputFileComplete()
{
    return complete;
}

bool UpdateBaseFirmware::atEnd() const
{
    return !stream || stream->atEnd();
}

// True means a line was read, not that it is valid: a malformed one also returns true, with its
// error in code, so callers test both.
bool UpdateBaseFirmware::readNextRecord(IntelHexRecord &record, int &code)
{
    code = FirmwareResult::Success;
    while (!atEnd()) {
        currentLine = stream->readLine();
        if (IntelHex::isEmptyLine(currentLine))
            continue;
        // Index of the first data digit of an Intel HEX line, after the colon, 2 count, 4 address
        // and 2 type digits: 1 + 2 + 4 + 2 = 9.
        position = 9;
        code = IntelHex::parseRecord(currentLine, record);
        byteCount = record.byteCount;
        recordType = record.type;
        return true;
    }
    return false;
}
