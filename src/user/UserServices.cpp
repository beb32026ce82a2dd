/*
 * Fills the service registry with two ready-made objects and three makers, and the page registry
 * with one row. The makers are tied to a stage and run when the registry calls them, not here.
 * They capture db as a bare pointer, so a database passed in has to live as long as they can still
 * be called.
 */
#include "user/UserServices.h"

#include <memory>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "user/accounts/QVAccountSessionDialogs.h"
#include "user/rights/QVChannelRightTable.h"
#include "user/rights/QVCurUserRight.h"
#include "user/admin/Widget_Account_Table.h"
#include "user/history/QVDevForCMSLogins.h"
#include "user/accounts/qvAccountTableModel.h"

namespace {

class ChannelRightRows : public QVChannelRightRowsApi {
 public:
  // Hands on the caller's own db, so the rows are written through the connection the caller
  // already has open.
  bool insertChannelRights(qvDataBase& db, const QList<qvChannelData*>& channels) override {
    return QVChannelRightTable::InsertForAddChannels(channels, &db);
  }
};

}  // namespace

void registerUserServices(ServiceRegistry& registry, DataBaseWrap* db) {
  registry.install<QVChannelRightRowsApi>(std::make_shared<ChannelRightRows>());
  registry.install<QVAccountSessionApi>(std::make_shared<QVAccountSessionDialogs>());
  registry.addMaker<qvAccountTableModel, QVAccountModelApi>(
      ServiceStage::UserServices, [db](QObject* parent) { return new qvAccountTableModel(parent, db); });
  registry.addMaker<QVDevForCMSLogins>(ServiceStage::UserServices,
                                       [db](QObject* parent) { return new QVDevForCMSLogins(parent, db); });
  // The rights object of the current user; the former one goes first.
  registry.addMaker<QVCurUserRight, QVUserRightApi>(ServiceStage::CurrentUser, [db](QObject*) {
    // getCurUser() is read when the maker runs, not at registration, so the rights object gets the
    // user who is current at that moment.
    return std::make_shared<QVCurUserRight>(Model_ServiceLocator::getCurUser(), nullptr, db);
  });
}

void registerUserPages(QVPageRegistry& pages) {
  pages.addRow({kPageAccountManagement, QStringLiteral("Account_Management"), 654, {},
                QStringLiteral("home/Header/AccountTab"),
                [](QWidget* parent) { return new Widget_Account_Table(parent); }});
}
