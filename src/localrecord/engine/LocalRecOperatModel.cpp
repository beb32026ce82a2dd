/*
 * Keeps the rows of the record-state table and carries Start Record and Stop Record from the page
 * to the engine. The ticks and started flags live in the channel objects; m_status holds just the
 * state shown, filled at load, at Start Record and by the engine's reports. m_channels and
 * m_status share the channel ID as key and are changed together. A changed tick or row is counted
 * again by analyseDataChange so that the header's box follows, except when the header itself set
 * the ticks.
 */
#include "localrecord/engine/LocalRecOperatModel.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "localrecord/engine/LocalRecordStatus.h"
#include "localrecord/engine/QVLocalRecordOperator.h"
#include "localrecord/plans/LocalRecordLog.h"
#include "localrecord/plans/QVLocalRecordScheduleTable.h"
#include "localrecord/plans/QVStrategyCells.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"

namespace {

constexpr int kTextState = 1084;
constexpr int kTextUnknownState = 1096;

// " ", the channel columns with the state before the strategy.
QStringList headers() {
  QStringList titles = QVStrategyCells::channelTitles();
  // The state goes in at StrategyColumn and the blank title then shifts all by one, so the state
  // ends at StrategyColumn + 1 and the strategy at StrategyColumn + 2. The columns 5 and 6 in
  // data() have to agree with this.
  titles.insert(QVStrategyCells::StrategyColumn, coreText(kTextState));
  titles.prepend(QStringLiteral(" "));
  return titles;
}

}  // namespace

LocalRecOperatModel* LocalRecOperatModel::getLocalReModel() {
  static QPointer<LocalRecOperatModel> model;
  // The QPointer turns null when the application object deletes the model as its child, so no
  // stale pointer is handed out.
  if (!model) model = new LocalRecOperatModel(QCoreApplication::instance());
  return model;
}

LocalRecOperatModel::LocalRecOperatModel(QObject* parent)
    : LocalRecChannelTable(headers(), parent) {}

void LocalRecOperatModel::setOperator(QVLocalRecordOperator* engine) { m_engine = engine; }

QString LocalRecOperatModel::statusText(int status) {
  switch (status) {
    case LOCAL_REC_RECORDING: return coreText(1110);
    case LOCAL_REC_STOPPED: return coreText(1091);
    case LOCAL_REC_CHANNEL_OFFLINE: return coreText(1111);
    case LOCAL_REC_STREAM_FAILED: return coreText(1093);
    case LOCAL_REC_NO_RECORD_PATH: return coreText(1094);
    case LOCAL_REC_NO_FILE: return coreText(1095);
    case LOCAL_REC_WRITE_FAILED: return coreText(1108);
    case LOCAL_REC_OUT_OF_SCHEDULE: return coreText(1112);
    case LOCAL_REC_RELAY_DEVICE: return coreText(1113);
    case LOCAL_REC_IDLE: return coreText(1109);
    case LOCAL_REC_WIRELESS_DEVICE: return coreText(1114);
    case LOCAL_REC_WAITING: return coreText(1167);
    default: return coreText(kTextUnknownState);
  }
}

void LocalRecOperatModel::Initdata() {
  if (QVLocalRecordTreeApi* tree = Model_ServiceLocator::service<QVLocalRecordTreeApi>()) {
    // A channel whose started flag is already set shows as waiting until the engine reports on it.
    for (qvChannelData* channel : tree->channels())
      if (channel && channel->m_localRecordStrategyID != -1 && QVStrategyCells::maySchedule(channel))
        insertNewRow(channel, channel->m_localRecordEnabled ? LOCAL_REC_WAITING : LOCAL_REC_IDLE);
  }
  analyseDataChange();
  updataTable();
}

// Sends no model signal, so the caller has to reset the table around or after it. For a channel
// already listed it overwrites the state.
void LocalRecOperatModel::insertNewRow(qvChannelData* channel, int status) {
  if (!channel) return;
  m_channels.insert(channel->m_ID, channel);
  m_status.insert(channel->m_ID, status);
}

void LocalRecOperatModel::removeitem(qvChannelData* channel) {
  if (!channel || !m_channels.contains(channel->m_ID)) return;
  // The flags belong to the channel object and outlive the row; left on, they would make the
  // channel count as started if it came back to the table.
  channel->m_localRecordEnabled = false;
  channel->m_localRecordPlanCheck = Qt::Unchecked;
  beginResetModel();
  m_status.remove(channel->m_ID);
  m_channels.remove(channel->m_ID);
  endResetModel();
  analyseDataChange();
}

void LocalRecOperatModel::analyseDataChange() {
  int ticked = 0;
  for (const qvChannelData* channel : qAsConst(m_channels))
    if (channel && channel->m_localRecordPlanCheck == Qt::Checked) ++ticked;
  // With 3 rows, 2 ticks give 1 and 3 ticks give 2. The test for 0 comes first, so an empty table
  // gives 0 although its count equals its size.
  emit checkStateToHeaderView(ticked == 0 ? 0 : ticked == m_channels.size() ? 2 : 1);
}

void LocalRecOperatModel::updataTable() {
  beginResetModel();
  endResetModel();
}

QList<qvChannelData*> LocalRecOperatModel::channels() const {
  QList<qvChannelData*> nodes;
  for (qvChannelData* channel : m_channels)
    if (channel) nodes << channel;
  return nodes;
}

qvChannelData* LocalRecOperatModel::channelOf(quint64 channelId) const { return m_channels.value(channelId); }

// The engine's InsertNewRow takes a negative answer as the sign that a row has to be added.
int LocalRecOperatModel::statusOf(quint64 channelId) const {
  if (!m_channels.contains(channelId)) return -1;
  return m_status.value(channelId, LOCAL_REC_RECORDING);
}

void LocalRecOperatModel::StartCheckedRecord(const QString& path) {
  // Kept even when no row is started below, as the engine's later passes read the path from here.
  m_recordPath = path;
  bool changed = false;
  for (qvChannelData* channel : qAsConst(m_channels)) {
    // A row already started is skipped, so that its present state is not put back to waiting.
    if (!channel || channel->m_localRecordPlanCheck == Qt::Unchecked || channel->m_localRecordEnabled) continue;
    m_status.insert(channel->m_ID, LOCAL_REC_WAITING);
    channel->m_localRecordEnabled = true;
    changed = true;
  }
  if (!changed) return;
  updataTable();
  saveStartedFlags();
  // The engine takes them at once rather than at its next pass.
  if (m_engine) m_engine->RecordScheManger();
}

// Writes a plan for each row, ticked or not, so cleared flags are saved as well as set ones. A
// failure to save is logged and the recording goes on.
void LocalRecOperatModel::saveStartedFlags() {
  QList<QVChannelRecordPlan> plans;
  for (qvChannelData* channel : qAsConst(m_channels)) {
    if (!channel) continue;
    QVChannelRecordPlan plan;
    plan.channelId = channel->m_ID;
    plan.strategyId = channel->m_localRecordStrategyID;
    plan.isChecked = channel->m_localRecordPlanCheck != Qt::Unchecked;
    plan.isStart = channel->m_localRecordEnabled;
    plans << plan;
  }
  auto* holder = Model_ServiceLocator::service<localrecordscheduleModelMng>();
  if (!plans.isEmpty() && holder && holder->scheduleTable() &&
      !holder->scheduleTable()->modifyLocalRecordSchedule(plans))
    qCWarning(lcLocalRecord) << "the started channels could not be saved for the next start";
}

void LocalRecOperatModel::StopCheckedRecord(bool quit, std::function<void(bool stopped)> done) {
  // The ticks and started flags as they are, so that the channels recording
  // now start again at the next start of the program.
  if (quit) saveStartedFlags();
  QList<quint64> ticked;
  for (qvChannelData* channel : qAsConst(m_channels)) {
    if (!channel || channel->m_localRecordPlanCheck == Qt::Unchecked) continue;
    ticked << channel->m_ID;
    // On quit the flags stay on in memory as well; the engine stops its pass timer so that they
    // start nothing again.
    if (!quit) channel->m_localRecordEnabled = false;
  }
  // Stopped by the operator: not started again at the next start, killed or not.
  if (!quit && !ticked.isEmpty()) saveStartedFlags();
  // The answer may come after the model is gone: the signal is then left out, but done is still
  // called.
  QPointer<LocalRecOperatModel> self(this);
  auto finished = [self, quit, done = std::move(done)](bool stopped) {
    if (self) {
      if (quit) emit self->recThreadStop();
      else emit self->StopRecordComplete();
    }
    if (done) done(stopped);
  };
  if (!m_engine) {
    for (quint64 id : ticked) localRecordStatusChanegeRes(id, LOCAL_REC_STOPPED);
    // Queued, so that done runs after this method has returned, just as it does when the engine
    // answers.
    QMetaObject::invokeMethod(this, [finished] { finished(true); }, Qt::QueuedConnection);
    return;
  }
  m_engine->stopChannels(ticked, quit, std::move(finished));
}

// ---- the table ------------------------------------------------------------------

QVariant LocalRecOperatModel::data(const QModelIndex& index, int role) const {
  qvChannelData* channel = index.isValid() ? channelAt(index.row()) : nullptr;
  if (!channel) return QVariant();
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role == Qt::CheckStateRole)
    return index.column() == 0 ? QVariant(channel->m_localRecordPlanCheck == Qt::Checked ? 2 : 0) : QVariant();
  if (role != Qt::DisplayRole) return QVariant();
  switch (index.column()) {
    case 0: return QVariant();
    // The state stands between the channel columns and the strategy, so columns 5 and 6 are taken
    // apart; the others are one to the right of their cell, column 4 showing cell 3.
    case 5: return statusText(m_status.value(channel->m_ID, LOCAL_REC_RECORDING));
    case 6: return QVStrategyCells::channelCell(QVStrategyCells::StrategyColumn, index.row(), channel);
    default: return QVStrategyCells::channelCell(index.column() - 1, index.row(), channel);
  }
}

Qt::ItemFlags LocalRecOperatModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() == 0) return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool LocalRecOperatModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole) return false;
  qvChannelData* channel = index.isValid() ? channelAt(index.row()) : nullptr;
  if (!channel) return false;
  // The tick is written into the channel object, where Start Record and Stop Record read it; a
  // partial value counts as unchecked.
  channel->m_localRecordPlanCheck = value.toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  analyseDataChange();
  return true;
}

// The new state came from the header, so no count is sent back to it. A partial state (1) clears
// all ticks.
void LocalRecOperatModel::onCheckStateChange(int state) {
  for (qvChannelData* channel : qAsConst(m_channels))
    if (channel) channel->m_localRecordPlanCheck = state == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  updataTable();
}

void LocalRecOperatModel::localRecordStatusChanegeRes(quint64 channelId, int status) {
  qvChannelData* channel = m_channels.value(channelId);
  if (!channel) {
    // A report for a channel that left the table brings it back only while
    // the tree still holds it.
    QVLocalRecordTreeApi* tree = Model_ServiceLocator::service<QVLocalRecordTreeApi>();
    channel = tree ? tree->channel(channelId) : nullptr;
    if (!channel || channel->m_localRecordStrategyID == -1) return;
  }
  // The engine repeats a state at each pass, such as out of schedule. Without this test the table
  // would be reset each time and the view would lose its selection.
  if (m_channels.contains(channelId) && m_status.value(channelId, -1) == status) return;
  beginResetModel();
  insertNewRow(channel, status);
  endResetModel();
  analyseDataChange();
}
