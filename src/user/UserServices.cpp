#include "user/UserServices.h"

#include <memory>

#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "user/QVChannelRightTable.h"

namespace {

class ChannelRightRows : public QVChannelRightRowsApi {
 public:
  bool insertChannelRights(qvDataBase& db, const QList<qvChannelData*>& channels) override {
    return QVChannelRightTable::InsertForAddChannels(channels, &db);
  }
};

}  // namespace

void registerUserServices(ServiceRegistry& registry) {
  registry.install<QVChannelRightRowsApi>(std::make_shared<ChannelRightRows>());
}
