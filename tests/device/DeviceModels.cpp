/*
 * Starts the loads of both models, passes each result to its model as its event arrives, and
 * builds the models once three events are in.
 */
#include "DeviceModels.h"

#include "DeviceDbFixture.h"
#include "events/EventTypes.h"

namespace qvtest {

DeviceModels::DeviceModels(DataBaseWrap* database) : db(database), tree(nullptr, database), devices(nullptr, database) {}

bool DeviceModels::load() {
  DbTextRecorder receiver;
  receiver.onEvent = [this](const DbText& e) {
    if (e.type == EVT_DEVICE_TABLE_RESULT) devices.InitListParam();
    if (e.type == EVT_GROUPS_LOADED) tree.copyGroupData(tree.groupMap(), true);
    if (e.type == EVT_GROUP_CHANNELS_RESULT) tree.copyChannelData();
  };
  devices.InitData(&receiver);
  tree.InitData(&receiver);
  if (!receiver.waitFor(3)) return false;
  // Built only now, after the handlers above have copied the loaded rows.
  tree.initModel();
  devices.InitModel();
  return true;
}

}  // namespace qvtest
