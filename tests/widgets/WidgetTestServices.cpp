#include "widgets/WidgetTestServices.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "app/CXmlLanguage.h"
#include "app/QVAppLookups.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceFactory.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/QVWidgetServices.h"
#include "widgets/notices/Widget_Popup.h"

namespace qvtest {

namespace {

class WidgetServiceFactory : public QVServiceFactory {
 public:
  std::shared_ptr<qvChannelAlarm> makeChannelAlarm(QVChannelAlarmApi*&) override { return nullptr; }
  std::shared_ptr<QVChannelAlarmConfigTable> makeChannelAlarmConfigTable() override { return nullptr; }
  qvAccountTableModel* makeAccountModel(QObject*, QVAccountModelApi*&) override { return nullptr; }
  QVDevForCMSLogins* makeDevForCMSLogins(QObject*) override { return nullptr; }
  Model_MsgHelper* makeMsgHelper(QVNoticeApi*& api) override { return makeMsgHelperService(api); }
  QVStyleSheet* makeStyleSheet(QObject* parent) override { return makeStyleSheetService(parent); }
  QVEquipmentModel* makeEquipmentModel(QObject*, QVDeviceListApi*&) override { return nullptr; }
  qvTreeModel* makeTreeModel(QObject*, qvTreeModelBase*&) override { return nullptr; }
  QVOnlineDevicesModel* makeOnlineModel(QObject*) override { return nullptr; }
  QVEMapsModel* makeEmapModel(QObject*, QVEmapApi*&) override { return nullptr; }
  DevMsgDistributor* makeMsgDistributor(QObject*, QVAlarmDistributorApi*&) override { return nullptr; }
  QVCruisePlans* makeCruisePlans(QObject*) override { return nullptr; }
  FaceOperateObj* makeFaceOperateObj(QObject*) override { return nullptr; }
  QVPicOperateObj* makePicOperateObj(QObject*) override { return nullptr; }
  QVLocalRecordFileInfosMng* makeLocalRecFiles(QObject*) override { return nullptr; }
  localrecordscheduleModelMng* makeLocalRecSchMng(QObject*, QVRecordPlanApi*&) override { return nullptr; }
  qvLocalTreeModel* makeLocalTreeModel(QObject*) override { return nullptr; }
  QvSplashScreen* makeSplashScreen() override { return nullptr; }
  std::shared_ptr<QVCurUserRight> makeUserRight(QVUser*, QVUserRightApi*&) override { return nullptr; }
  void repairEmapObjTable(QSqlQuery*) override {}
  void setDeviceLoginType(bool&, int&, int&, QString&, const QString&) override {}
};

// Set up before the first test, so that widgets made by fixtures find it.
class WidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { installWidgetServices(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

}  // namespace

Model_MsgHelper* installWidgetServices() {
  static Model_ServiceLocator* registry = [] {
    InitXmlLanguage(QStringLiteral(QV_LANGUAGE_DIR "/ENU.xml"));
    installTextAndSkinLookups();
    Model_ServiceLocator::setServiceFactory(std::make_shared<WidgetServiceFactory>());
    auto* made = new Model_ServiceLocator();  // lives as long as the test program
    made->createUserServices();
    return made;
  }();
  Q_UNUSED(registry);
  return Model_ServiceLocator::getMsgHelper();
}

QString lastNoticeText() {
  const Model_MsgHelper* notices = Model_ServiceLocator::getMsgHelper();
  const Widget_Popup* toast = notices ? notices->currentToast() : nullptr;
  return toast ? toast->textLabel()->text() : QString();
}

}  // namespace qvtest
