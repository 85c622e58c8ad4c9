/*
 * Finds the serial ports that belong to a 2.4 GHz base by reading sysfs and returns them as a
 * singly linked list of station nodes. The two root folders are copied under rootsLock, so the
 * scan itself runs unlocked. Each entry of class/tty is resolved to its device, checked against
 * the USB identifiers found on the way up the tree, and turned into a path below the device root.
 * Names are sorted before the nodes are chained, so the list order does not depend on readdir.
 */
#include "base/driver/tallyvox24ghz.h"

#include "base/driver/widepath.h"
#include "base/tallyvoxusbids.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

// Serial ports on Linux are listed under <sysfs>/class/tty; a port that
// belongs to a USB device links ("device") to its USB interface, and the USB
// device that carries idVendor and idProduct is that interface or one of its
// parents.

namespace {

std::mutex rootsLock;
std::string sysfsRoot = "/sys";
std::string deviceRoot = "/dev";

bool realPath(const std::string &path, std::string &resolved)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer))
        return false;
    resolved = buffer;
    return true;
}

// Keeps presence and validity apart: present tells whether the file could be opened, the result
// whether its first word is a complete hex number. Reading with >> leaves out the newline that
// ends a sysfs attribute; with it, *end would not be '\0' and the value would be refused.
bool readHexFile(const std::string &path, bool &present, unsigned long &value)
{
    std::ifstream file(path);
    present = file.is_open();
    if (!present)
        return false;
    std::string text;
    file >> text;
    char *end = nullptr;
    value = std::strtoul(text.c_str(), &end, 16);
    return !text.empty() && end && *end == '\0';
}

// From the port's device upwards: the first level that has either identifier decides.
bool belongsToBase(const std::string &device, const std::string &stopAt)
{
    std::string level = device;
    for (;;) {
        bool hasVendor = false;
        bool hasProduct = false;
        unsigned long vendor = 0;
        unsigned long product = 0;
        const bool vendorRead = readHexFile(level + "/idVendor", hasVendor, vendor);
        const bool productRead = readHexFile(level + "/idProduct", hasProduct, product);
        // One identifier is enough to stop the climb. Going on past a foreign device would let it
        // be judged by the identifiers of a parent such as a hub.
        if (hasVendor || hasProduct)
            return vendorRead && productRead && vendor == TALLYVOX_USB_VENDOR_ID
                    && product == TALLYVOX_24GHZ_BASE_PRODUCT_ID;
        const size_t slash = level.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return false;
        level.resize(slash);
        // The climb ends when the parent is the root itself or lies outside it. stopAt must be a
        // resolved path, as device is, or the prefix would not match.
        if (level.size() <= stopAt.size() || level.compare(0, stopAt.size(), stopAt) != 0)
            return false;
    }
}

// The kernel's DEVNAME wins over the class entry's name; a missing file or an empty value falls
// back to name.
std::string deviceName(const std::string &classEntry, const std::string &name)
{
    std::ifstream uevent(classEntry + "/uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        if (line.compare(0, 8, "DEVNAME=") == 0 && line.size() > 8)
            return line.substr(8);
    }
    return name;
}

TallyvoxStationNode *makeSerialNode(const std::string &path)
{
    // Zeroed memory leaves next null, which ends the list if this node stays the last.
    auto *node = static_cast<TallyvoxStationNode *>(std::calloc(1, sizeof(TallyvoxStationNode)));
    if (!node)
        return nullptr;
    node->marker = 1;
    node->family = TALLYVOX_STATION_24GHZ;
    node->descriptor.marker = 1;
    node->descriptor.kind = TALLYVOX_STATION_24GHZ;
    wchar_t wide[TALLYVOX_STATION_PATH_MAX_CHARS + 1];
    widepath::fromUtf8(path.c_str(), wide, TALLYVOX_STATION_PATH_MAX_CHARS);
    std::memcpy(node->descriptor.path, wide, sizeof wide);
    return node;
}

} // namespace

extern "C" {

void tallyvox24ghz_set_enumeration_roots(const char *sysfs, const char *devices)
{
    std::lock_guard<std::mutex> guard(rootsLock);
    sysfsRoot = sysfs ? sysfs : "/sys";
    deviceRoot = devices ? devices : "/dev";
}

TallyvoxStationNode *tallyvox24ghz_api_enumerate(void)
{
    std::string sysfs;
    std::string devices;
    {
        std::lock_guard<std::mutex> guard(rootsLock);
        sysfs = sysfsRoot;
        devices = deviceRoot;
    }
    std::string realSysfs;
    if (!realPath(sysfs, realSysfs))
        return nullptr;
    const std::string classFolder = sysfs + "/class/tty";
    DIR *folder = opendir(classFolder.c_str());
    if (!folder)
        return nullptr;
    std::vector<std::string> names;
    while (dirent *entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());

    TallyvoxStationNode *first = nullptr;
    TallyvoxStationNode *last = nullptr;
    for (const std::string &name : names) {
        const std::string classEntry = classFolder + "/" + name;
        std::string device;
        // Ports with no device behind them, such as virtual terminals, have no "device" link and
        // drop out here.
        if (!realPath(classEntry + "/device", device) || !belongsToBase(device, realSysfs))
            continue;
        TallyvoxStationNode *node = makeSerialNode(devices + "/" + deviceName(classEntry, name));
        if (!node)
            continue;
        if (last)
            last->next = node;
        else
            first = node;
        last = node;
    }
    return first;
}

} // extern "C"
