/*
 * Holds a channel's live state and turns device reports into status changes, icons and signals for
 * lost or returned video. A report enters through syncStatusWithDevice, which sets m_previewStatus
 * and starts or stops the loss timer; when that runs out, onStateTimeout reports the loss. The
 * live view writes the same status through setPreviewStatus, so the two paths share it. In
 * device-login mode changes are announced with updateListItemIcon instead of through the group
 * tree.
 */
#include "core/tree/qvChannelData.h"

#include <QTimer>

#include "core/CoreLog.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVStateIcons.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"

namespace {

class QtStateTimer : public QVStateTimer {
 public:
  QtStateTimer(int ms, std::function<void()> onTimeout) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(ms);
    // The connection has no context object and ends with m_timer, which the node owns, so the
    // callback cannot outlive the node it captured.
    QObject::connect(&m_timer, &QTimer::timeout, std::move(onTimeout));
  }
  void start() override { m_timer.start(); }
  void stop() override { m_timer.stop(); }
  bool isActive() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

QVStateTimerMaker& timerMaker() {
  static QVStateTimerMaker maker;
  return maker;
}

const char* yesNo(bool on) { return on ? "true" : "false"; }

// Icon status numbers of the registry's channel icons.
constexpr int kLocalRecordOnline = 7;
constexpr int kLocalRecordOffline = 8;
constexpr int kOnMapOnline = 9;
constexpr int kOnMapOffline = 10;
constexpr int kEmapRole = 368;
constexpr int kLocalRecordRole = 367;
constexpr int kPreviewRole = 360;

}  // namespace

void qvChannelData::setStateTimerMaker(QVStateTimerMaker maker) { timerMaker() = std::move(maker); }

qvChannelData::qvChannelData(QObject* parent) : qvItemData(parent) {
  m_itemType = ChannelItem;
  m_icon = QIcon(pngResUrl(QStringLiteral("preview/ChannelTree")));
  auto onTimeout = [this] { onStateTimeout(); };
  if (timerMaker())
    m_stateTimer = timerMaker()(kStateTimerMs, onTimeout);
  else
    m_stateTimer = std::make_unique<QtStateTimer>(kStateTimerMs, onTimeout);
}

qvChannelData::~qvChannelData() = default;

bool qvChannelData::deviceLoginMode() { return QVSessionState::loginType() == 1; }

QIcon qvChannelData::icon(int role) {
  if (role == kEmapRole) {
    m_icon = m_onMap ? QVStateIcons::channel(m_online ? kOnMapOnline : kOnMapOffline, m_reserve2)
                     : QVStateIcons::channel(m_previewStatus, m_reserve2);
  } else if (role == kLocalRecordRole) {
    // Strategy -1 means no plan, so the channel keeps its preview icon; with a plan, online gives
    // 7 and offline 8.
    m_icon = m_localRecordStrategyID == -1
                 ? QVStateIcons::channel(m_previewStatus, m_reserve2)
                 : QVStateIcons::channel(m_online ? kLocalRecordOnline : kLocalRecordOffline, m_reserve2);
  } else if (role == kPreviewRole) {
    m_icon = QVStateIcons::channel(m_previewStatus, m_reserve2);
  } else {
    m_icon = QVStateIcons::channelOnline(m_online, m_reserve2);
  }
  return m_icon;
}

QString qvChannelData::color() const {
  const QVAppSettings* settings = QVAppSettings::instance();
  // Not a colour name: the view's default text colour applies.
  return settings && settings->m_lightTextEdition ? QStringLiteral("#FFFFFF") : QStringLiteral("##ff0000");
}

bool qvChannelData::compare(const QRegExp& expression, qvTreeModelProxy::rexType matchType) const {
  switch (matchType) {
    case qvTreeModelProxy::rexName:
    case qvTreeModelProxy::rexChannels:
      return named(expression);
    // A channel does not match a group search on its own, so updateCompare does not keep a group
    // because of its channels' names.
    case qvTreeModelProxy::rexGroups:
      return false;
    case qvTreeModelProxy::rexLocalRecord: {
      QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
      return rights && rights->isPermissionChannelLocalRecordSchedule(const_cast<qvChannelData*>(this)) &&
             named(expression);
    }
    // rexAddSource ends here: the channel matches whatever the expression is, and so keeps its
    // parent groups visible.
    default:
      return true;
  }
}

DeviceIteminfo* qvChannelData::getDevice() const {
  if (deviceLoginMode()) return Model_ServiceLocator::getDevForDevLogin();
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  return devices ? devices->deviceById(m_deviceID) : nullptr;
}

void qvChannelData::setPreviewStatus(int status, bool update) {
  qCDebug(lcTree) << "setPreviewStatus channel name:" << m_name << "ChNO:" << m_no << "m_nPreviewStatus:" << status
                  << "update:" << yesNo(update) << "addr:" << static_cast<const void*>(this);
  m_previewStatus = status;
  if (deviceLoginMode()) {
    emit updateListItemIcon(int(m_no));
    return;
  }
  if (update) {
    if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) tree->nodeChanged(m_modelIndex);
  }
}

void qvChannelData::syncStatusWithDevice(int event) {
  switch (event) {
    case DevLogin:
      qCDebug(lcTree) << "ch:" << m_name << "DEV_LOGIN:" << "m_nPreviewStatus:" << m_previewStatus
                      << "addr:" << static_cast<const void*>(this);
      // A loss reported before this login is over, whatever came since: the
      // pending report would stop a cell that plays again.
      m_stateTimer->stop();
      if (m_previewStatus == Playing) break;
      // Example: a playing channel (2) goes offline and becomes 3 with the timer running. A login
      // after 400 ms stops the timer and sets 1, so the loss is not reported. A login after the
      // 1000 ms also ends up here, because the timeout leaves the 3 in place, and reports the
      // video back.
      if (m_previewStatus == OfflinePlaying || m_previewStatus == Asleep) {
        m_previewStatus = Online;
        if (!deviceLoginMode()) emit videoState(false);  // the video is back
        break;
      }
      m_previewStatus = Online;
      break;
    case DevLogout:
      m_previewStatus = Offline;
      m_alarms.clear();
      break;
    case ChOffline:
      if (m_previewStatus == AlarmPlaying || m_previewStatus == Playing) {
        m_previewStatus = OfflinePlaying;
        qCDebug(lcTree) << "ch:" << m_name << "CH_OFFLINE_ON_PLAYING:" << yesNo(isStateTimerActive());
        // Starting a running timer would begin its 1000 ms again. If the cell was set back to
        // Playing and fails again 600 ms after the first loss, the report still comes 1000 ms
        // after that first loss.
        if (!isStateTimerActive()) m_stateTimer->start();
      } else if (m_previewStatus != OfflinePlaying) {
        m_previewStatus = Offline;
      }
      // A channel offline again while a cell holds it (its own loss, then its
      // device's link) stays marked held: the next login reports the video
      // back and the cell plays again.
      m_alarms.clear();
      break;
    case ChSleep:
      qCDebug(lcTree) << "ch:" << m_name << "CH_SLEEP:" << yesNo(isStateTimerActive())
                      << "m_nPreviewStatus:" << m_previewStatus;
      // The test needs the old status, so it must come before Asleep replaces it.
      if (m_previewStatus == Playing && !isStateTimerActive()) m_stateTimer->start();
      m_previewStatus = Asleep;
      break;
    default:
      break;
  }
  // Outside device-login mode nothing here redraws the node, so a caller that wants the tree to
  // show the change has to ask for it.
  if (deviceLoginMode()) emit updateListItemIcon(int(m_no));
}

void qvChannelData::synChnAndRecordStatus(int state, int recordState) {
  // Only state 0 counts as online. For any other the record state is dropped: (1, 2) gives false
  // and 0, so an offline channel does not keep showing a recording.
  m_online = state == 0;
  m_recordState = state == 0 ? recordState : 0;
}

void qvChannelData::onStateTimeout() {
  if (m_previewStatus == Asleep || m_previewStatus == OfflinePlaying) qCDebug(lcTree) << "timeout stop:" << "ch:" << m_name;
  // m_previewStatus is left alone: the next login needs the 3 or 6 to know that the video must be
  // reported back.
  m_stateTimer->stop();
  emit videoState(true);  // the video is lost
}

void qvChannelData::updateAlarmList(int alarmType, bool add) {
  if (add)
    m_alarms.append(alarmType);
  else
    m_alarms.removeOne(alarmType);
}

void qvChannelData::setLocalPbChannelData(qvItemData* other) {
  if (!other) return;
  m_ID = other->m_ID;
  m_name = other->m_name;
  m_text2 = other->m_text2;
  m_text3 = other->m_text3;
  // Only channel nodes have these IDs; from another kind of node the base fields are taken and the
  // present IDs stay.
  if (auto* channel = qobject_cast<qvChannelData*>(other)) {
    m_groupID = channel->m_groupID;
    m_deviceID = channel->m_deviceID;
  }
}
