/*
 * Turns the records of an opened HEX file into controller commands for the RF microcontroller.
 * Repeated calls of burnFirmwareIntoFlash drive the work: a call reads one record, picks the
 * handler by its type, and for data the handler reads a second record from the same stream. The
 * handlers take their input from the member record, so they depend on the dispatcher having filled
 * it. A success here says that the controller reported the command as sent; the base's answer is
 * not read in this class.
 */
#include "update/updatebaserfmicrofirmware.h"

#include "app/controller.h"
#include "update/firmwareresult.h"

#include <cstring>

const QString UpdateBaseRFMicroFirmware::DefaultRFMicroFirmwareFileName =
    QStringLiteral("./Resources/update_v.hex");

UpdateBaseRFMicroFirmware::UpdateBaseRFMicroFirmware(Controller *controller, QObject *parent)
    : UpdateBaseFirmware(controller, DefaultRFMicroFirmwareFileName, parent)
{
}

QString UpdateBaseRFMicroFirmware::getDefaultFileName()
{
    return DefaultRFMicroFirmwareFileName;
}

// The steps run from cheap to costly and stop at the first failure, whose code is returned. It
// works on the name alone, so an input already opened with openFile keeps its place.
int UpdateBaseRFMicroFirmware::checkFile(const QString &name)
{
    int result = validateFileName(name);
    if (result == FirmwareResult::Success)
        result = canOpenFile(name);
    if (result == FirmwareResult::Success)
        result = IntelHex::checkRFFile(name);
    return result;
}

int UpdateBaseRFMicroFirmware::queryBaseStatus()
{
    controller->sendQueryBaseStatusRequest();
    return FirmwareResult::Success;
}

int UpdateBaseRFMicroFirmware::queryBaseBootloaderModeWithOriginalInterface()
{
    controller->sendQueryBaseBootloaderModeWithOriginalInterfaceRequest();
    return FirmwareResult::Success;
}

int UpdateBaseRFMicroFirmware::enterBootloaderMode()
{
    controller->startRFMicroFirmwareDownload(false);
    return FirmwareResult::Success;
}

int UpdateBaseRFMicroFirmware::startFirmwareUpdate()
{
    return FirmwareResult::Success;
}

int UpdateBaseRFMicroFirmware::endFirmwareUpdate()
{
    return FirmwareResult::Success;
}

int UpdateBaseRFMicroFirmware::burnFirmwareIntoFlash(QString, int &progress)
{
    if (!stream)
        return FirmwareResult::CannotOpen;
    int code = FirmwareResult::Success;
    if (!readNextRecord(record, code)) {
        firmwareFile.close();
        return FirmwareResult::EndOfFile;
    }
    if (code != FirmwareResult::Success)
        return code;
    address = record.address;
    switch (record.type) {
    case 0:
        code = burnFirmwareDataRecordIntoFlash();
        // Progress is the flash address of the pair's first record, and it moves only when the
        // block was sent; on an error the caller's value stays.
        if (code == FirmwareResult::Success)
            progress = address;
        return code;
    case 1:
        code = burnFirmwareEndDataRecordIntoFlash();
        progress = 0x3800;
        return code;
    case 2:
        return burnFirmwareCRCIntoFlash();
    default:
        return FirmwareResult::BadRecordType;
    }
}

// Sends two records as one block, so a successful call uses up two records of the file. A first
// record at 0x0100 needs the second at 0x0110, and the block goes out with address bytes 0x01 and
// 0x00.
int UpdateBaseRFMicroFirmware::burnFirmwareDataRecordIntoFlash()
{
    if (record.byteCount != IntelHex::RFRecordBytes)
        return FirmwareResult::BadByteCount;
    if (record.address > IntelHex::RFHighestPairAddress)
        return FirmwareResult::AddressTooHigh;
    unsigned char block[2 * IntelHex::RFRecordBytes] = {};
    std::memcpy(block, record.data.constData(), IntelHex::RFRecordBytes);
    const int first = record.address;

    // A separate record keeps the first one intact in the member. The base class fields byteCount
    // and recordType, however, describe the second record after this read, while address still
    // holds the first.
    IntelHexRecord second;
    int code = FirmwareResult::Success;
    if (!readNextRecord(second, code))
        return FirmwareResult::EndOfFile;
    if (code != FirmwareResult::Success)
        return code;
    secondAddress = second.address;
    if (second.type != 0)
        return FirmwareResult::SecondRecordNotData;
    if (second.byteCount != IntelHex::RFRecordBytes)
        return FirmwareResult::BadByteCount;
    // The command carries a single address for all 32 bytes, so a gap between the records would
    // put the second half in the wrong place.
    if (second.address != first + IntelHex::RFRecordBytes)
        return FirmwareResult::SecondRecordNotContiguous;
    std::memcpy(block + IntelHex::RFRecordBytes, second.data.constData(), IntelHex::RFRecordBytes);

    complete = false;
    // A block that never reached the base is as lost as an unacknowledged one.
    const bool sent = controller->setRFMicroFirmwareDataRecord(
        static_cast<unsigned char>(first >> 8), static_cast<unsigned char>(first & 0xFF), block,
        sizeof(block), false);
    return sent ? FirmwareResult::Success : FirmwareResult::NotAcknowledged;
}

int UpdateBaseRFMicroFirmware::burnFirmwareCRCIntoFlash()
{
    // The two indexed reads below rely on this count.
    if (record.byteCount != 2)
        return FirmwareResult::BadByteCount;
    const bool sent = controller->setRFMicroFirmwareCRC(static_cast<unsigned char>(record.data.at(0)),
                                                        static_cast<unsigned char>(record.data.at(1)),
                                                        false);
    return sent ? FirmwareResult::Success : FirmwareResult::NotAcknowledged;
}

int UpdateBaseRFMicroFirmware::burnFirmwareEndDataRecordIntoFlash()
{
    // Completion follows the send result, so ifInputFileComplete stays false when the end command
    // did not go out.
    complete = controller->endRFMicroFirmwareDownload(false);
    return complete ? FirmwareResult::Success : FirmwareResult::NotAcknowledged;
}
