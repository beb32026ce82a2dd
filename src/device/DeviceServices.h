// Device management's services for the registry: the group tree model
// (qvTreeModel, reached as QVTreeModelBase), the device list model
// (QVEquipmentModel, reached as QVDeviceListApi), both made in account login
// mode, the group and group-channel rows of a device (QVGroupRowsApi), the
// LAN search of devices through the wrapper (QVLanSearchApi) and the device
// upgrade dialog (QVUpgradeDialogApi).
#pragma once

#include <memory>

class DataBaseWrap;
class QVGroupRowsApi;
class ServiceRegistry;

// db: the database the tree loads from (null: the process-wide one).
void registerDeviceServices(ServiceRegistry& registry, DataBaseWrap* db = nullptr);

// The group and group-channel rows of devices, as registered above.
std::shared_ptr<QVGroupRowsApi> makeGroupRows();
