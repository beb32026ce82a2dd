// The objects an import hands to the group tree model: one new device, group
// and channel node per planned entry, keyed by its ID in the file and still
// carrying the file's IDs (the model's import job replaces them). Objects
// not handed over are freed with this holder.
#pragma once

#include <QMap>

class DeviceIteminfo;
class qvChannelData;
class qvGroupData;
struct DeviceListImportPlan;

struct DeviceListImportObjects {
  QMap<quint64, qvGroupData*> groups;
  QMap<quint64, DeviceIteminfo*> devices;
  QMap<quint64, qvChannelData*> channels;

  DeviceListImportObjects() = default;
  DeviceListImportObjects(const DeviceListImportObjects&) = delete;
  DeviceListImportObjects& operator=(const DeviceListImportObjects&) = delete;
  ~DeviceListImportObjects();

  // Makes the objects of the plan (devices with their signal connections).
  static void build(const DeviceListImportPlan& plan, DeviceListImportObjects* out);
};
