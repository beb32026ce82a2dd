/*
 * Turns incoming alarms into kept items, table rows, linkage actions and sounds. An alarm enters
 * through addAlarm, which runs its linkage, stores the item and queues its row; the end of the
 * outermost batch, or the alarm itself outside a batch, puts the queued rows into the table and
 * drops the oldest items. m_items owns the items, while m_byId, m_newRows and the row model hold
 * plain pointers to them, so rows have to go before items do. Snapshot results arrive later by id
 * and are looked up in m_byId.
 */
#include "alarm/list/alarm_tablemodel.h"

#include <QCoreApplication>
#include <algorithm>

#include "alarm/config/qvChannelAlarm.h"
#include "alarm/linkage/QVAlarmTimerSource.h"
#include "alarm/list/QVAlarmLinkageActions.h"
#include "alarm/list/QVAlarmRowModel.h"
#include "alarm/list/QVAlarmSwitchesApi.h"
#include "alarm/list/alarm_modelitem.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVEmapAlarmFeed.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "settings/QVSessionState.h"
#include "widgets/Model_MsgHelper.h"

namespace {

// The kinds shown at first: all of them.
const QVector<ALARM_TYPE> kInitialShowTypes = {ALARM_MOTION,   ALARM_IO,         ALARM_VIDEO_LOSS, ALARM_INTELLIGENT,
                                               ALARM_RESERVED, ALARM_HDD,        ALARM_INTEL_AREA, ALARM_DEVICE_259,
                                               ALARM_SOUND,    ALARM_PIR};
// The kinds the filter cannot hide.
const QVector<ALARM_TYPE> kAlwaysShown = {ALARM_INTELLIGENT, ALARM_HDD,       ALARM_RESERVED,   ALARM_INTEL_AREA,
                                          ALARM_INTEL_LINE,  ALARM_INTEL_OBJECT, ALARM_INTEL_248, ALARM_INTEL_249,
                                          ALARM_INTEL_CROSS, ALARM_DEVICE_259, ALARM_SOUND};

bool listAccountMode() { return QVSessionState::loginType() == QVSessionState::kAccountLogin; }

// Carries the alarm's own type, not the folded one by which runLinkage chose the channel's row.
QVAlarmActionRequest requestOf(const alarm_modelitem& alarm) {
  QVAlarmActionRequest request;
  request.alarmId = alarm.id();
  request.deviceId = alarm.deviceId();
  request.channelId = alarm.channelId();
  request.channelNumber = alarm.channelNumber();
  request.streamType = alarm.streamType();
  request.type = alarm.type();
  request.time = alarm.time();
  return request;
}

}  // namespace

alarm_tablemodel::alarm_tablemodel(QObject* parent)
    : QObject(parent),
      m_itemModel(new QVAlarmRowModel(alarm_modelitem::columnCount(), this)),
      m_showTypes(kInitialShowTypes),
      m_soundTimer(QVAlarmTimerSource::current().make([this] { delayalarm(); })) {}

// The row model is a child object and outlives m_items, since members are destroyed before QObject
// deletes the children; without the reset it would be left with dangling pointers.
alarm_tablemodel::~alarm_tablemodel() {
  // The rows go before the items they show.
  m_itemModel->reset({});
}

alarm_tablemodel* alarm_tablemodel::getATModel() { return Model_ServiceLocator::service<alarm_tablemodel>(); }

// The list is looked up when the queued call runs, not when it is posted, so a list that went away
// in between is simply skipped. Both values are copied into the call.
void alarm_tablemodel::postCaptureResult(quint64 alarmId, const QString& path) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Alarm ids are never reused, so a late result cannot reach another alarm.
  QMetaObject::invokeMethod(
      app,
      [alarmId, path] {
        if (alarm_tablemodel* list = getATModel()) list->setCaptureResult(alarmId, path);
      },
      Qt::QueuedConnection);
}

QAbstractItemModel* alarm_tablemodel::itemModel() const { return m_itemModel; }

void alarm_tablemodel::beginAlarmBatch() { ++m_batchDepth; }

void alarm_tablemodel::endAlarmBatch() {
  // An end without a begin is ignored, so the depth cannot go below zero. With two nested begins
  // the first end takes 2 to 1 and returns; the second reaches 0 and goes on.
  if (m_batchDepth == 0 || --m_batchDepth > 0) return;
  m_times.clear();
  // Must come before trimItems, which may destroy items that m_newRows still points to.
  flushNewRows();
  trimItems();
}

void alarm_tablemodel::addAlarms(const QVector<QVAlarmEvent>& batch) {
  beginAlarmBatch();
  for (const QVAlarmEvent& event : batch) addAlarm(event);
  endAlarmBatch();
}

void alarm_tablemodel::addAlarm(DeviceIteminfo* device, const AlarmCache& alarm) {
  // The time conversions are shared within a batch only.
  addAlarm(alarm_modelitem::eventOf(device, alarm, m_batchDepth > 0 ? &m_times : nullptr));
}

void alarm_tablemodel::addAlarm(const QVAlarmEvent& event) {
  auto made = std::make_unique<alarm_modelitem>(event, m_nextId);
  if (!made->isValid()) return;
  // An invalid alarm uses up no id, but a disk alarm refused below does, so ids rise with possible
  // gaps.
  ++m_nextId;
  // A disk alarm has a row only on a device with channel 0.
  if (made->type() == ALARM_HDD && !alarm_modelitem::Channel(event.device, event.alarm.channel)) return;

  const QVChannelAlarmConfig* row = nullptr;
  // Runs before the row is queued, so the record path it sets is in the item when the table first
  // shows it.
  const bool takesPart = runLinkage(*made, row);
  alarm_modelitem* item = made.get();
  m_items.push_back(std::move(made));
  m_byId.insert(item->id(), item);

  if (isShown(item->alarmType())) {
    m_newRows.push_back(item);
    if (item->type() == ALARM_IO && listAccountMode()) raiseUrgent(*item);
    scheduleSound(*item, takesPart, row);
  }
  emit sendAlarmInfoForEmap(item->id(), item->channelId());
  QVEmapAlarmFeed::instance()->tellAlarm(item->channelId(), item->alarmType(), item->isStarted());
  if (m_batchDepth == 0) {
    flushNewRows();
    trimItems();
  }
}

// Motion, alarm input, video loss and PIR take part even when the channel has no row; an
// intelligent alarm takes part only when the row covers its unfolded kind. Other types leave row
// null and return false. The result and the row then decide the sound in scheduleSound.
bool alarm_tablemodel::runLinkage(alarm_modelitem& alarm, const QVChannelAlarmConfig*& row) {
  const ALARM_TYPE folded = alarm.alarmType();
  bool takesPart = false;
  switch (folded) {
    case ALARM_MOTION:
    case ALARM_IO:
    case ALARM_VIDEO_LOSS:
    case ALARM_PIR:
      row = qvChannelAlarm::row(alarm.channelId(), folded);
      takesPart = true;
      break;
    case ALARM_INTELLIGENT:
      row = qvChannelAlarm::row(alarm.channelId(), ALARM_INTELLIGENT);
      takesPart = row && row->coversKind(alarm.type());
      break;
    default:
      break;
  }
  // Only the start of an alarm sets off actions; its end still reports whether it takes part.
  if (!takesPart || !row || !alarm.isStarted()) return takesPart;
  QVAlarmLinkageActions* actions = Model_ServiceLocator::service<QVAlarmLinkageActions>();
  if (!actions) return takesPart;
  const QVAlarmActionRequest request = requestOf(alarm);
  if (row->TriggerCapture) actions->capture(request);
  if (row->TriggerRecord) alarm.setRecordPath(actions->record(request));
  const QVAlarmSwitchesApi* switches = Model_ServiceLocator::service<QVAlarmSwitchesApi>();
  if (row->TriggerPopup && switches && switches->getAlarmPopupSwitch()) actions->popup(request);
  return takesPart;
}

void alarm_tablemodel::scheduleSound(const alarm_modelitem& alarm, bool takesPart, const QVChannelAlarmConfig* row) {
  // At most one sound a second: the first started alarm of a burst picks it.
  if (!takesPart || m_soundTimer->isActive() || !alarm.isStarted()) return;
  const QVAlarmSwitchesApi* switches = Model_ServiceLocator::service<QVAlarmSwitchesApi>();
  if (!switches || !switches->getAlarmSoundSwitch()) return;
  // The row decides in account-login mode only; without a row, or in device-login mode, the sound
  // is on. A row that asks for silence still starts the timer, so further alarms within those 1000
  // ms make no sound either.
  m_soundFlag = row && listAccountMode() ? row->TriggerSound : true;
  m_soundType = alarm.alarmType();
  m_soundTimer->start(kSoundDelayMs);
}

void alarm_tablemodel::delayalarm() {
  if (!m_soundFlag) return;
  if (QVAlarmLinkageActions* actions = Model_ServiceLocator::service<QVAlarmLinkageActions>())
    actions->playSound(m_soundType);
}

bool alarm_tablemodel::isSoundPending() const { return m_soundTimer->isActive(); }

void alarm_tablemodel::raiseUrgent(const alarm_modelitem& alarm) {
  QVUrgentAlarmApi* urgent = Model_ServiceLocator::service<QVUrgentAlarmApi>();
  if (!urgent) return;
  // One arg call fills both places in a single pass, so a "%2" inside a channel name stays as
  // typed. Channel "Gate" with text "Input" gives "Gate_Input".
  urgent->urgentAlarm({alarm.timeText(), alarm.deviceName(),
                       qvAlarmType::kindText(ALARM_IO),
                       QStringLiteral("%1_%2").arg(alarm.channelName(), alarm.alarmText())});
}

bool alarm_tablemodel::isShown(ALARM_TYPE folded) const { return m_showTypes.contains(folded); }

void alarm_tablemodel::flushNewRows() {
  if (m_newRows.empty()) return;
  // Of a long period only the newest rows could stay.
  if (m_newRows.size() > static_cast<size_t>(kMaxRows))
    m_newRows.erase(m_newRows.begin(), m_newRows.end() - kMaxRows);
  m_itemModel->insertOnTop(m_newRows);
  m_newRows.clear();
  // The table may exceed its limit for a moment: 500 rows plus 30 new ones make 530, and the 30
  // oldest leave at the bottom.
  m_itemModel->trimBottom(kMaxRows);
}

void alarm_tablemodel::trimItems() {
  if (m_items.size() <= static_cast<size_t>(kMaxItems)) return;
  std::vector<std::unique_ptr<alarm_modelitem>> dropped;
  // The items move to dropped instead of being destroyed here, which keeps them alive until their
  // rows are gone. Ids rise from front to back, so with 5003 items three move over and the last of
  // them has the highest id.
  while (m_items.size() > static_cast<size_t>(kMaxItems)) {
    m_byId.remove(m_items.front()->id());
    dropped.push_back(std::move(m_items.front()));
    m_items.pop_front();
  }
  // Their rows (at the bottom, when the filter hid the newer alarms) go
  // before the items.
  m_itemModel->dropUpTo(dropped.back()->id());
}

void alarm_tablemodel::setShowAlarmType(const QVector<ALARM_TYPE>& types) {
  m_showTypes = types;
  for (ALARM_TYPE type : kAlwaysShown)
    if (!m_showTypes.contains(type)) m_showTypes << type;
  refresh();
}

void alarm_tablemodel::refresh() {
  std::vector<const alarm_modelitem*> rows;
  // Walks from the newest item back, so rows is in table order from the top, the reverse of
  // m_newRows.
  for (auto it = m_items.rbegin(); it != m_items.rend() && rows.size() < static_cast<size_t>(kMaxRows); ++it)
    if (isShown((*it)->alarmType())) rows.push_back(it->get());
  m_itemModel->reset(std::move(rows));
}

void alarm_tablemodel::RefreshTable() {
  refresh();
  emit SetTableColumnWidth();
}

void alarm_tablemodel::clearList() {
  // The pointers to the items go first and the items last. m_nextId is not reset, so a snapshot
  // requested before the clearing finds no item afterwards.
  m_newRows.clear();
  m_itemModel->reset({});
  m_byId.clear();
  m_items.clear();
  emit clearAllAlarmForEmap();
  QVEmapAlarmFeed::instance()->tellCleared();
}

void alarm_tablemodel::processDelRealDev(DeviceIteminfo* device) {
  QVAlarmLinkageActions* actions = Model_ServiceLocator::service<QVAlarmLinkageActions>();
  if (!device || !actions) return;
  QList<qvChannelData*> channels;
  if (!listAccountMode())
    device->getChsForDev(channels, -1);
  else if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree())
    tree->getChsForDev(device->m_ID, channels, -1);
  for (const qvChannelData* channel : channels) actions->stopChannel(channel->m_ID);
}

void alarm_tablemodel::processDelGroupChannel(qvChannelData* channel) {
  QVAlarmLinkageActions* actions = Model_ServiceLocator::service<QVAlarmLinkageActions>();
  if (channel && actions) actions->stopChannel(channel->m_ID);
}

void alarm_tablemodel::setCaptureResult(quint64 alarmId, const QString& path) {
  alarm_modelitem* alarm = m_byId.value(alarmId);
  if (!alarm) return;
  // An empty path is stored too and the cell is refreshed below; only the notice is left out.
  alarm->setCaptureResult(path);
  if (!path.isEmpty())
    if (Model_MsgHelper* notices = Msg()) notices->PopAlarmPoint(path, 1, true, false, 5000, true);
  m_itemModel->cellChanged(alarmId, alarm_modelitem::kCaptureColumn);
}

const alarm_modelitem* alarm_tablemodel::item(quint64 id) const { return m_byId.value(id); }

QString alarm_tablemodel::openableCapturePath(quint64 id) {
  alarm_modelitem* alarm = m_byId.value(id);
  if (!alarm) return {};
  // After the first call the kept path has no backslash, so later calls change nothing and refresh
  // no cell.
  if (alarm->capturePath().contains(QLatin1Char('\\'))) {
    alarm->useSlashesInCapturePath();
    m_itemModel->cellChanged(id, alarm_modelitem::kCaptureColumn);
  }
  return alarm->capturePath();
}
