#include "core/services/Model_ServiceLocator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVResourcePaths.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "wrapper/qt/CustomEvents.h"

namespace {

std::shared_ptr<QVServiceFactory>& installedFactory() {
  static std::shared_ptr<QVServiceFactory> factory;
  return factory;
}

// A shared icon made once from a skin picture; never freed.
void makeIcon(QIcon*& icon, const char* name) {
  if (!icon) icon = new QIcon(pngResUrl(QString::fromLatin1(name)));
}

void fillPictures(QList<QImage>& pictures, std::initializer_list<const char*> names) {
  if (!pictures.isEmpty()) return;
  for (const char* name : names) pictures.append(QImage(pngResUrl(QString::fromLatin1(name))));
}

}  // namespace

int& Model_ServiceLocator::qv_nLoginType = *GlobalArg::loginType();
bool Model_ServiceLocator::s_simpleLogout = false;

qvAccountTableModel* Model_ServiceLocator::qv_users = nullptr;
QVDevForCMSLogins* Model_ServiceLocator::qv_DevForCMSLogins = nullptr;
DeviceIteminfo* Model_ServiceLocator::qv_DevForDevLogin = nullptr;
Model_MsgHelper* Model_ServiceLocator::qv_msgHelper = nullptr;
QVStyleSheet* Model_ServiceLocator::qv_styleSheet = nullptr;
QVEquipmentModel* Model_ServiceLocator::qv_equipmentModel = nullptr;
qvTreeModel* Model_ServiceLocator::qv_treeModel = nullptr;
QVOnlineDevicesModel* Model_ServiceLocator::qv_onlineModel = nullptr;
QVEMapsModel* Model_ServiceLocator::qv_eMapModel = nullptr;
DevMsgDistributor* Model_ServiceLocator::qv_msgDistributor = nullptr;
QVCruisePlans* Model_ServiceLocator::qv_cruisePlans = nullptr;
FaceOperateObj* Model_ServiceLocator::qv_faceOperateObj = nullptr;
QVPicOperateObj* Model_ServiceLocator::qv_PicOprateObj = nullptr;
QVLocalRecordFileInfosMng* Model_ServiceLocator::qv_LocalRecFiles = nullptr;
localrecordscheduleModelMng* Model_ServiceLocator::qv_LocalrecSchMng = nullptr;
qvLocalTreeModel* Model_ServiceLocator::qv_LocalTreeModel = nullptr;
QvSplashScreen* Model_ServiceLocator::qv_SplashScreen = nullptr;
QVUser* Model_ServiceLocator::qv_curUser = nullptr;
QVCurUserRight* Model_ServiceLocator::qv_curUserRight = nullptr;
QVMainWindowApi* Model_ServiceLocator::m_hMainWnd = nullptr;
QString Model_ServiceLocator::qv_PlaybackVideoPath;
QList<QImage> Model_ServiceLocator::qv_PicForPreviewDraw;
QList<QImage> Model_ServiceLocator::qv_PicForbivorDraw;

QVAccountModelApi* Model_ServiceLocator::s_accountApi = nullptr;
QVDeviceListApi* Model_ServiceLocator::s_deviceListApi = nullptr;
qvTreeModelBase* Model_ServiceLocator::s_treeApi = nullptr;
QVEmapApi* Model_ServiceLocator::s_emapApi = nullptr;
QVRecordPlanApi* Model_ServiceLocator::s_recordPlanApi = nullptr;
QVUserRightApi* Model_ServiceLocator::s_userRightApi = nullptr;
QVNoticeApi* Model_ServiceLocator::s_noticeApi = nullptr;
QVAlarmDistributorApi* Model_ServiceLocator::s_alarmApi = nullptr;
std::shared_ptr<QVCurUserRight> Model_ServiceLocator::s_userRightOwner;

QIcon* Model_ServiceLocator::qv_ChOnline = nullptr;
QIcon* Model_ServiceLocator::qv_ChOffline = nullptr;
QIcon* Model_ServiceLocator::qv_ChAlarm = nullptr;
QIcon* Model_ServiceLocator::qv_ChSleep = nullptr;
QIcon* Model_ServiceLocator::qv_ChOnlinePlay = nullptr;
QIcon* Model_ServiceLocator::qv_ChOfflinePlay = nullptr;
QIcon* Model_ServiceLocator::qv_ChAlarmPlay = nullptr;
QIcon* Model_ServiceLocator::qv_BallChOnline = nullptr;
QIcon* Model_ServiceLocator::qv_BallChOffline = nullptr;
QIcon* Model_ServiceLocator::qv_BallChAlarm = nullptr;
QIcon* Model_ServiceLocator::qv_BallChSleep = nullptr;
QIcon* Model_ServiceLocator::qv_BallChOnlinePlay = nullptr;
QIcon* Model_ServiceLocator::qv_BallChOfflinePlay = nullptr;
QIcon* Model_ServiceLocator::qv_BallChAlarmPlay = nullptr;
QIcon* Model_ServiceLocator::qv_GrpOnline = nullptr;
QIcon* Model_ServiceLocator::qv_GrpOffline = nullptr;
QIcon* Model_ServiceLocator::qv_GrpAlarm = nullptr;
QIcon* Model_ServiceLocator::qv_ChLocalRecOnline = nullptr;
QIcon* Model_ServiceLocator::qv_ChLocalRecOffline = nullptr;
QIcon* Model_ServiceLocator::qv_BallChLocalRecOnline = nullptr;
QIcon* Model_ServiceLocator::qv_BallChLocalRecOffline = nullptr;
QIcon* Model_ServiceLocator::qv_ChOnlineMap = nullptr;
QIcon* Model_ServiceLocator::qv_ChOfflineMap = nullptr;
QIcon* Model_ServiceLocator::qv_BallChOnlineMap = nullptr;
QIcon* Model_ServiceLocator::qv_BallChOfflineMap = nullptr;
QIcon* Model_ServiceLocator::qv_RedColorIcon = nullptr;
QIcon* Model_ServiceLocator::qv_GreenColorIcon = nullptr;
QIcon* Model_ServiceLocator::qv_GrayColorIcon = nullptr;
QIcon* Model_ServiceLocator::qv_BlackColorIcon = nullptr;
QIcon* Model_ServiceLocator::qv_YellowColorIcon = nullptr;
QIcon* Model_ServiceLocator::qv_BlueColorIcon = nullptr;
QIcon* Model_ServiceLocator::qv_WhiteColorIcon = nullptr;

void Model_ServiceLocator::setServiceFactory(std::shared_ptr<QVServiceFactory> factory) {
  installedFactory() = std::move(factory);
}

Model_ServiceLocator::Model_ServiceLocator(QObject* parent) : QObject(parent) {
  if (QVServiceFactory* factory = installedFactory().get()) {
    m_channelAlarm = factory->makeChannelAlarm(m_channelAlarmApi);
    m_channelAlarmConfig = factory->makeChannelAlarmConfigTable();
  } else {
    qCWarning(lcRegistry) << "service registry built without a service factory: no services will be made";
  }
}

Model_ServiceLocator::~Model_ServiceLocator() {
  // The children (most services) go with this object: forget them first so
  // that nothing reaches a destroyed service through a getter.
  qv_users = nullptr;
  qv_DevForCMSLogins = nullptr;
  qv_DevForDevLogin = nullptr;
  qv_styleSheet = nullptr;
  qv_equipmentModel = nullptr;
  qv_treeModel = nullptr;
  qv_onlineModel = nullptr;
  qv_eMapModel = nullptr;
  qv_msgDistributor = nullptr;
  s_alarmApi = nullptr;
  qv_cruisePlans = nullptr;
  qv_faceOperateObj = nullptr;
  qv_PicOprateObj = nullptr;
  qv_LocalRecFiles = nullptr;
  qv_LocalrecSchMng = nullptr;
  qv_LocalTreeModel = nullptr;
  s_accountApi = nullptr;
  s_deviceListApi = nullptr;
  s_treeApi = nullptr;
  s_emapApi = nullptr;
  s_recordPlanApi = nullptr;
  // The main window has gone before the registry (shutdown order).
  m_hMainWnd = nullptr;
}

void Model_ServiceLocator::createUserServices() {
  QVServiceFactory* factory = installedFactory().get();
  if (factory && !qv_users) qv_users = factory->makeAccountModel(this, s_accountApi);
  if (factory && !qv_DevForCMSLogins) qv_DevForCMSLogins = factory->makeDevForCMSLogins(this);
  if (!qv_DevForDevLogin) qv_DevForDevLogin = new DeviceIteminfo(false, this);  // connection objects come later
  if (factory && !qv_msgHelper) qv_msgHelper = factory->makeMsgHelper(s_noticeApi);
  if (factory && !qv_styleSheet) qv_styleSheet = factory->makeStyleSheet(this);
}

void Model_ServiceLocator::initUserServices() {
  if (qv_users && s_accountApi) s_accountApi->InitData();
}

void Model_ServiceLocator::repairDB(DataBaseWrap* db) {
  QVServiceFactory* factory = installedFactory().get();
  if (!db) db = DataBaseWrap::getDbWrap();
  if (!factory || !db) return;
  db->sendSqlexec([factory](QSqlQuery*, bool ok) {
    if (!ok) return;  // the database thread has stopped
    qvDataBase connection;
    factory->repairEmapObjTable(&connection.query());
  });
}

void Model_ServiceLocator::createServices() {
  QVServiceFactory* factory = installedFactory().get();
  if (factory) {
    if (qv_nLoginType == 0) {
      if (!qv_equipmentModel) qv_equipmentModel = factory->makeEquipmentModel(this, s_deviceListApi);
      if (!qv_treeModel) qv_treeModel = factory->makeTreeModel(this, s_treeApi);
      if (!qv_onlineModel) qv_onlineModel = factory->makeOnlineModel(this);
      if (!qv_eMapModel) qv_eMapModel = factory->makeEmapModel(this, s_emapApi);
    }
    if (!qv_msgDistributor) qv_msgDistributor = factory->makeMsgDistributor(this, s_alarmApi);
    if (!qv_cruisePlans) qv_cruisePlans = factory->makeCruisePlans(this);
  }

  makeIcon(qv_ChOnline, "model/ch_online");
  makeIcon(qv_ChOffline, "model/ch_offline");
  makeIcon(qv_ChAlarm, "model/ch_alarm");
  makeIcon(qv_ChSleep, "model/ch_sleep");
  makeIcon(qv_ChOnlinePlay, "model/ch_online+play");
  makeIcon(qv_ChOfflinePlay, "model/ch_offline+play");
  makeIcon(qv_ChAlarmPlay, "model/ch_alarm+play");
  makeIcon(qv_BallChOnline, "model/Ball_machine/ch_online");
  makeIcon(qv_BallChOffline, "model/Ball_machine/ch_offline");
  makeIcon(qv_BallChAlarm, "model/Ball_machine/ch_alarm");
  makeIcon(qv_BallChSleep, "model/Ball_machine/ch_sleep");
  makeIcon(qv_BallChOnlinePlay, "model/Ball_machine/ch_online+play");
  makeIcon(qv_BallChOfflinePlay, "model/Ball_machine/ch_offline+play");
  makeIcon(qv_BallChAlarmPlay, "model/Ball_machine/ch_alarm+play");
  makeIcon(qv_GrpOnline, "model/grp_online");
  makeIcon(qv_GrpOffline, "model/grp_offline");
  makeIcon(qv_GrpAlarm, "model/grp_online+alarm");

  if (factory) {
    if (!qv_faceOperateObj) qv_faceOperateObj = factory->makeFaceOperateObj(this);
    if (!qv_PicOprateObj) qv_PicOprateObj = factory->makePicOperateObj(this);
    if (!qv_LocalRecFiles) qv_LocalRecFiles = factory->makeLocalRecFiles(this);
    if (!qv_LocalrecSchMng) qv_LocalrecSchMng = factory->makeLocalRecSchMng(this, s_recordPlanApi);
  }

  makeIcon(qv_ChLocalRecOnline, "model/localRec_ch_online");
  makeIcon(qv_ChLocalRecOffline, "model/localRec_ch_offline");
  makeIcon(qv_BallChLocalRecOnline, "model/Ball_machine/localRec_ch_online");
  makeIcon(qv_BallChLocalRecOffline, "model/Ball_machine/localRec_ch_offline");
  makeIcon(qv_ChOnlineMap, "model/ch_online+map");
  makeIcon(qv_ChOfflineMap, "model/ch_offline+map");
  makeIcon(qv_BallChOnlineMap, "model/Ball_machine/ch_online+map");
  makeIcon(qv_BallChOfflineMap, "model/Ball_machine/ch_offline+map");
  makeIcon(qv_RedColorIcon, "emap/red-color");
  makeIcon(qv_GreenColorIcon, "emap/green-color");
  makeIcon(qv_GrayColorIcon, "emap/gray-color");
  makeIcon(qv_BlackColorIcon, "emap/black-color");
  makeIcon(qv_YellowColorIcon, "emap/yellow-color");
  makeIcon(qv_BlueColorIcon, "emap/blue-color");
  makeIcon(qv_WhiteColorIcon, "emap/white-color");

  fillPictures(qv_PicForPreviewDraw,
               {"model/covered", "model/intelligent", "model/motion", "model/PIR", "model/recording", "model/IO"});
  fillPictures(qv_PicForbivorDraw, {"model/Green_Motion", "model/Red_Motion", "model/Green_IO", "model/Red_IO",
                                    "model/Green_Pir", "model/Red_Pir", "model/Continous", "model/Red_Hdd"});

  if (factory) {
    if (!qv_LocalTreeModel) qv_LocalTreeModel = factory->makeLocalTreeModel(this);
    if (!qv_SplashScreen) qv_SplashScreen = factory->makeSplashScreen();
  }
}

void Model_ServiceLocator::setMainWnd(QVMainWindowApi* window) {
  if (!m_hMainWnd) m_hMainWnd = window;
}

void Model_ServiceLocator::initServices() {
  if (m_channelAlarmApi) m_channelAlarmApi->readAlarmConfig();
  if (qv_equipmentModel && s_deviceListApi) s_deviceListApi->InitData(this);
  if (qv_treeModel && s_treeApi) s_treeApi->InitData(this);
  if (qv_LocalrecSchMng && s_recordPlanApi) s_recordPlanApi->init(this);
  if (qv_eMapModel && s_emapApi) s_emapApi->init(this);
}

void Model_ServiceLocator::customEvent(QEvent* event) {
  auto* result = dynamic_cast<QDataBaseEvent*>(event);
  if (!result || result->m_op != 3) return;  // only loads; a failed load counts as an empty one
  switch (static_cast<int>(event->type())) {
    case EVT_DEVICE_TABLE_RESULT:
      if (s_deviceListApi) s_deviceListApi->InitListParam();
      break;
    case EVT_GROUPS_LOADED:
      if (s_treeApi) s_treeApi->copyGroupData(s_treeApi->groupMap(), true);
      break;
    case EVT_GROUP_CHANNELS_RESULT:
      if (s_treeApi) {
        QElapsedTimer timer;
        timer.start();
        s_treeApi->copyChannelData();
        qCDebug(lcRegistry) << "copy :" << timer.elapsed();
      }
      break;
    case EVT_RECORD_PLANS_LOADED:
      if (s_treeApi && s_recordPlanApi) s_treeApi->initTreeForRecordStategyIDs(s_recordPlanApi->planList());
      break;
    case EVT_EMAPS_RESULT:
      if (s_emapApi) s_emapApi->createList();
      break;
    case EVT_EMAP_OBJECTS_LOADED:
      if (s_emapApi) s_emapApi->initChMap();
      onServicesLoaded();
      break;
    default:
      break;
  }
}

void Model_ServiceLocator::onServicesLoaded() {
  if (!m_hMainWnd) return;  // the splash's time-out ends the start-up
  QElapsedTimer timer;
  timer.start();
  m_hMainWnd->openSubWindow(0);
  qCDebug(lcRegistry) << "view :" << timer.elapsed();
  if (s_deviceListApi) s_deviceListApi->LoginAllDevice();
  if (s_treeApi) s_treeApi->initModel();
  qCDebug(lcRegistry) << "222view :" << timer.elapsed();
  QCoreApplication::postEvent(m_hMainWnd->windowObject(), new QEvent(static_cast<QEvent::Type>(EVT_SERVICES_READY)));
}

void Model_ServiceLocator::setCurUser(QVUser* user) {
  qv_curUser = user;
  s_userRightOwner.reset();
  qv_curUserRight = nullptr;
  s_userRightApi = nullptr;
  QVServiceFactory* factory = installedFactory().get();
  if (user && factory) {
    s_userRightOwner = factory->makeUserRight(user, s_userRightApi);
    qv_curUserRight = s_userRightOwner.get();
  }
}

void Model_ServiceLocator::fillDevParam(QString address, int port, const QString& user, const QString& password) {
  if (!qv_DevForDevLogin) return;
  address.remove(QLatin1Char(' '));
  DeviceIteminfo& device = *qv_DevForDevLogin;
  device.m_address = address;
  device.m_p2pID = address;
  device.m_port = static_cast<quint16>(port);
  device.m_user = user;
  device.m_password = password;
  bool isP2P = false;
  int loginType = 0;
  QString text;
  if (QVServiceFactory* factory = installedFactory().get()) {
    factory->setDeviceLoginType(isP2P, loginType, port, text, address);
  }
  device.m_loginType = loginType;
  device.m_factoryType = 0;
}

QVAppSettings* Model_ServiceLocator::getSettings() { return QVAppSettings::instance(); }
