/*
 * Writes a HEX file to the USB microcontroller and waits for the base's answer after the data
 * blocks and the end command. After openFile, validateFirmwareContent must run first: it computes
 * the block count and data sum that the start and end commands carry, then rewinds the stream.
 * burnFirmwareIntoFlash then handles one record per call until the input ends. Pauses go through a
 * replaceable sleeper, and answers are polled from the controller.
 */
#include "update/updatebaseusbmicrofirmware.h"

#include "app/controller.h"
#include "base/sleeperboost.h"
#include "update/firmwareresult.h"

#include <QTextStream>

#include <cstring>

const QString UpdateBaseUSBMicroFirmware::DefaultUSBMicroFirmwareFileName =
    QStringLiteral("./Resources/U_BASEU_V.hex");
// Before C++17 a static constexpr member needs this definition if its address or a reference to it
// is taken.
constexpr int UpdateBaseUSBMicroFirmware::AcknowledgementReads;

namespace {
constexpr int kReportLength = 64;
constexpr unsigned long kCommandPauseMs = 150;
constexpr unsigned long kBlockPauseMs = 60;
} // namespace

// ownSleeper is declared before sleeper in the class and so is initialised first; the second
// initialiser relies on that when it takes the pointer from it.
UpdateBaseUSBMicroFirmware::UpdateBaseUSBMicroFirmware(Controller *controller, QObject *parent,
                                                       ISleeper *sleeper)
    : UpdateBaseFirmware(controller, DefaultUSBMicroFirmwareFileName, parent),
      ownSleeper(sleeper ? nullptr : std::make_unique<SleeperBoost>()),
      sleeper(sleeper ? sleeper : ownSleeper.get())
{
}

// Defined where ISleeper is a complete type, which the unique_ptr needs for deleting it; the
// header only forward-declares it.
UpdateBaseUSBMicroFirmware::~UpdateBaseUSBMicroFirmware() = default;

void UpdateBaseUSBMicroFirmware::setSleeper(ISleeper *replacement)
{
    if (!replacement && !ownSleeper)
        ownSleeper = std::make_unique<SleeperBoost>();
    sleeper = replacement ? replacement : ownSleeper.get();
}

QString UpdateBaseUSBMicroFirmware::getDefaultFileName()
{
    return DefaultUSBMicroFirmwareFileName;
}

int UpdateBaseUSBMicroFirmware::checkFile(const QString &name)
{
    int result = validateFileName(name);
    if (result == FirmwareResult::Success)
        result = canOpenFile(name);
    if (result == FirmwareResult::Success) {
        // These facts are dropped after the check, so this call does not supply the counts for the
        // start and end commands; validateFirmwareContent does.
        IntelHex::UsbFacts facts;
        result = IntelHex::checkUSBFile(name, facts);
    }
    return result;
}

int UpdateBaseUSBMicroFirmware::queryBaseStatus()
{
    controller->sendQueryBaseStatusRequest();
    return FirmwareResult::Success;
}

int UpdateBaseUSBMicroFirmware::queryBaseBootloaderModeWithOriginalInterface()
{
    return FirmwareResult::Success;
}

int UpdateBaseUSBMicroFirmware::enterBootloaderMode()
{
    return FirmwareResult::Success;
}

int UpdateBaseUSBMicroFirmware::burnFirmwareDataRecordIntoFlash()
{
    return FirmwareResult::Success;
}

int UpdateBaseUSBMicroFirmware::burnFirmwareCRCIntoFlash()
{
    return FirmwareResult::Success;
}

int UpdateBaseUSBMicroFirmware::burnFirmwareEndDataRecordIntoFlash()
{
    return FirmwareResult::Success;
}

// The count goes low byte first: 0x0123 blocks are sent as 0x23, then 0x01. Without a prior
// successful validateFirmwareContent the count is 0. The send result is not passed on; the return
// value is success either way.
int UpdateBaseUSBMicroFirmware::startFirmwareUpdate()
{
    controller->startUSBMicroFirmwareUpdate(0, static_cast<unsigned char>(blockCount & 0xFF),
                                            static_cast<unsigned char>((blockCount >> 8) & 0xFF),
                                            false);
    sleeper->sleep(kCommandPauseMs, 'm');
    return FirmwareResult::Success;
}

int UpdateBaseUSBMicroFirmware::endFirmwareUpdate()
{
    controller->endUSBMicroFirmwareUpdate(0, static_cast<unsigned char>(dataSum & 0xFF),
                                          static_cast<unsigned char>((dataSum >> 8) & 0xFF), false);
    sleeper->sleep(kCommandPauseMs, 'm');
    return FirmwareResult::Success;
}

int UpdateBaseUSBMicroFirmware::validateFirmwareContent(int &lineCount)
{
    // Cleared before the check, so a file that fails leaves no counts from an earlier one behind.
    imageSize = 0;
    blockCount = 0;
    dataSum = 0;
    endRecordSeen = false;
    lineCounter = 0;
    byteCount = 0;
    address = 0;
    recordType = 0;
    if (!stream) {
        lineCount = 0;
        return FirmwareResult::CannotOpen;
    }
    stream->seek(0);
    QStringList lines;
    while (!stream->atEnd())
        lines << stream->readLine();
    IntelHex::UsbFacts facts;
    const int result = IntelHex::checkUSBLines(lines, facts);
    // Set before the result is tested, so the caller gets the count of a rejected file too.
    lineCount = facts.lineCount;
    if (result != FirmwareResult::Success) {
        stream.reset();
        firmwareFile.close();
        return result;
    }
    imageSize = facts.imageSize;
    blockCount = facts.blockCount;
    dataSum = facts.dataSum;
    endRecordSeen = true;
    // Read again from the start for the writing.
    stream->seek(0);
    lineCounter = 0;
    return FirmwareResult::Success;
}

// Reports that do not match are read and dropped, and they use up one of the 20 reads.
bool UpdateBaseUSBMicroFirmware::waitForAcknowledgement(unsigned char kind)
{
    unsigned char report[kReportLength];
    for (int read = 0; read < AcknowledgementReads; ++read) {
        // Cleared before each read, so bytes of an earlier report cannot pass for a new answer
        // when a read delivers nothing.
        std::memset(report, 0, sizeof(report));
        controller->readDeviceOnce(report, kReportLength);
        if (report[0] == 0x01 && report[1] == kind && report[2] == 0xAA)
            return true;
    }
    return false;
}

int UpdateBaseUSBMicroFirmware::burnFirmwareIntoFlash(QString, int &progress)
{
    if (!stream)
        return FirmwareResult::CannotOpen;
    int code = FirmwareResult::Success;
    if (!readNextRecord(record, code))
        return FirmwareResult::EndOfFile;
    if (code != FirmwareResult::Success)
        return code;
    address = record.address;
    // Counts the parsed records of all types, those that send nothing included, to match a
    // progress maximum taken from the whole file.
    ++lineCounter;
    progress = lineCounter;

    if (record.type == 1) {
        const bool sent = controller->endUSBMicroFirmwareUpdate(
            0, static_cast<unsigned char>(dataSum & 0xFF),
            static_cast<unsigned char>((dataSum >> 8) & 0xFF), false);
        sleeper->sleep(kCommandPauseMs, 'm');
        // The end command is where the base checks the whole image: without
        // its answer the image is not known to be taken.
        complete = sent && waitForAcknowledgement(0x42);
        return complete ? FirmwareResult::Success : FirmwareResult::NotAcknowledged;
    }
    // Other record types send nothing and count as success, so the caller simply goes on to the
    // next record.
    if (record.type != 0)
        return FirmwareResult::Success;

    complete = false;
    // Bounds the copy below and keeps the record within one block. A 16-byte record fills bytes 0
    // to 15, and bytes 16 to 31 go out as the zeros the buffer starts with.
    if (record.byteCount > IntelHex::USBBlockBytes)
        return FirmwareResult::RecordTooLong;
    unsigned char block[kReportLength] = {};
    std::memcpy(block, record.data.constData(), static_cast<size_t>(record.byteCount));
    const bool sent = controller->setUSBMicroFirmwareUpdate(block, IntelHex::USBBlockBytes, false);
    sleeper->sleep(kBlockPauseMs, 'm');
    // A failed send returns at once, without spending the reads on an answer that cannot be
    // expected.
    if (!sent || !waitForAcknowledgement(0x41))
        return FirmwareResult::NotAcknowledged;
    return FirmwareResult::Success;
}
