// Device list files come from anywhere: any bytes must be read or refused
// without touching memory outside the buffers, and whatever the reader
// accepts must keep its checked ranges and read back the same once written.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "devicelist/DeviceListReader.h"
#include "devicelist/DeviceListWriter.h"

namespace {

bool inRange(const DeviceListFile& f) {
  for (const DeviceListDevice& d : f.devices) {
    if (d.id == 0 || d.groupId < 2 || d.channelNum > DeviceListLimits::kMaxChannelNum) return false;
    if (d.loginType == 0 && d.port == 0) return false;
    if (d.name.size() > DeviceListLimits::kMaxNameChars) return false;
  }
  for (const DeviceListChannel& c : f.channels)
    if (c.number >= DeviceListLimits::kMaxChannelNum || c.streamType > DeviceListLimits::kMaxStreamType) return false;
  return f.devices.size() <= DeviceListLimits::kMaxDevices && f.groups.size() <= DeviceListLimits::kMaxGroups &&
         f.channels.size() <= DeviceListLimits::kMaxChannels;
}

bool sameContent(const DeviceListFile& a, const DeviceListFile& b) {
  if (a.devices.size() != b.devices.size() || a.groups.size() != b.groups.size() ||
      a.channels.size() != b.channels.size())
    return false;
  for (int i = 0; i < a.devices.size(); ++i) {
    const DeviceListDevice& x = a.devices[i];
    const DeviceListDevice& y = b.devices[i];
    if (x.name != y.name || x.address != y.address || x.port != y.port || x.id != y.id || x.groupId != y.groupId ||
        x.p2pId != y.p2pId || x.loginType != y.loginType || x.channelNum != y.channelNum)
      return false;
  }
  for (int i = 0; i < a.groups.size(); ++i)
    if (a.groups[i].id != b.groups[i].id || a.groups[i].name != b.groups[i].name ||
        a.groups[i].parentId != b.groups[i].parentId)
      return false;
  for (int i = 0; i < a.channels.size(); ++i)
    if (a.channels[i].id != b.channels[i].id || a.channels[i].name != b.channels[i].name) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  DeviceListFile file;
  if (!readDeviceList(bytes, &file).ok()) return 0;
  if (!inRange(file)) __builtin_trap();
  // Written again without credentials (sealed values need a key), it must
  // read back to the same devices, groups and channels.
  if (file.credentials == DeviceListFile::CredentialsSealed) return 0;
  file.credentials = DeviceListFile::CredentialsNone;
  DeviceListFile again;
  if (!readDeviceList(writeDeviceList(file, 1), &again).ok() || !sameContent(file, again)) __builtin_trap();
  return 0;
}
