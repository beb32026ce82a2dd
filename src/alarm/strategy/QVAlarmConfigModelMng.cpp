/*
 * Keeps the alarm strategies and their linkage rows in memory and answers from there, with the
 * database tables behind them. The constructor loads both lists and gives each channel node it
 * finds its strategy id. Changes go to the table first and reach the lists only when that
 * succeeds, so a failed write leaves memory as it was. Rows belong to strategies, and channels
 * find their rows, by the strategy id; callers with a list widget work by the strategy's index.
 */
#include "alarm/strategy/QVAlarmConfigModelMng.h"

#include <QCoreApplication>
#include <algorithm>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMutex>

#include "alarm/strategy/QVAlarmConfigStrategyTable.h"
#include "alarm/strategy/QVAlarmConfigTable.h"
#include "alarm/strategy/QVChannelAlarmStrategyTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"

namespace {

Q_LOGGING_CATEGORY(lcAlarmStrategy, "qv.alarm.strategy")

constexpr int kStrategyFirstNameText = 502;
constexpr int kStrategyNotAddedText = 503;
constexpr int kStrategyRowsNotAddedText = 504;
constexpr int kStrategyNoSuchText = 113;
constexpr int kStrategyNotDeletedText = 55;

// Guards the pointer and the flag below, not the model's lists.
QMutex gStrategyModelLock;
QVAlarmConfigModelMng* gStrategyModel = nullptr;
bool gStrategyModelGone = false;

}  // namespace

QVAlarmConfigModelMng* QVAlarmConfigModelMng::getAlarmConfigModelMng() {
  QMutexLocker locker(&gStrategyModelLock);
  // After the application has gone callers get null and must allow for it.
  if (gStrategyModelGone) return nullptr;
  if (!gStrategyModel) {
    // The constructor runs with the lock held, so code it calls must not ask for the model: the
    // mutex is not recursive.
    gStrategyModel = new QVAlarmConfigModelMng();
    // Gone with the application, and never made again after that.
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(app, &QObject::destroyed, [] {
        QMutexLocker gone(&gStrategyModelLock);
        delete gStrategyModel;
        gStrategyModel = nullptr;
        gStrategyModelGone = true;
      });
  }
  return gStrategyModel;
}

QVAlarmConfigModelMng::QVAlarmConfigModelMng(DataBaseWrap* db, QObject* parent) : QObject(parent), m_db(db) {
  // Each strategy has its own allocation, so pointers handed out stay valid when the vector grows,
  // until that strategy is deleted.
  for (const QVAlarmConfigStrategy& strategy : QVAlarmConfigStrategyTable(m_db).getAllStrategy())
    m_strategies.push_back(std::make_unique<QVAlarmConfigStrategy>(strategy));
  m_alarmConfigs = QVAlarmConfigTable(m_db).getAllStrategys();
  // The channel nodes keep the strategy given to them.
  if (auto* tree = Model_ServiceLocator::service<QVGroupTreeLookupApi>()) {
    for (const QVChannelAlarmStrategyRow& row : QVChannelAlarmStrategyTable(m_db).getAllChannelAlarmStrategys())
      if (qvChannelData* channel = tree->getChForID(row.ChannelID)) channel->m_alarmStrategyID = qint64(row.StrategyID);
  }
}

QVAlarmConfigModelMng::~QVAlarmConfigModelMng() = default;

void QVAlarmConfigModelMng::changeAlarmConfigStrategysToListWidget(QListWidget* list) {
  // Comes before the null test, so a call without a list still makes the first strategy.
  if (m_strategies.empty()) addAlarmConfigStrategy(coreText(kStrategyFirstNameText).arg(1));
  if (!list) return;
  for (const auto& strategy : m_strategies) {
    // Items follow the order of m_strategies, so in a list that began empty the row is the index
    // other methods take.
    auto* item = new QListWidgetItem(strategy->Name, list);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(list->width(), 25));
  }
}

const QVAlarmConfigStrategy* QVAlarmConfigModelMng::addAlarmConfigStrategy(const QString& name) {
  auto strategy = std::make_unique<QVAlarmConfigStrategy>();
  strategy->Name = name;
  if (!QVAlarmConfigStrategyTable(m_db).addAlarmConfigStrateg(*strategy)) {
    qCWarning(lcAlarmStrategy) << "an alarm strategy could not be stored";
    QVNotice::show(QVNoticeType::Failure, coreText(kStrategyNotAddedText));
    return nullptr;
  }
  m_strategies.push_back(std::move(strategy));
  const QVAlarmConfigStrategy* added = m_strategies.back().get();
  // A failure here does not undo the strategy: it stays without rows, and getAlarmConfig fills in
  // defaults.
  addAlarmConfig(*added);
  return added;
}

bool QVAlarmConfigModelMng::addAlarmConfig(const QVAlarmConfigStrategy& strategy) {
  QList<QVAlarmConfig> rows;
  for (int type : kStrategyAlarmTypes) rows << QVAlarmConfig(strategy.ID, type);
  if (!QVAlarmConfigTable(m_db).addAlarmStrategies(rows)) {
    qCWarning(lcAlarmStrategy) << "the linkage rows of alarm strategy" << strategy.ID << "could not be stored";
    QVNotice::show(QVNoticeType::Failure, coreText(kStrategyRowsNotAddedText));
    return false;
  }
  m_alarmConfigs << rows;
  return true;
}

bool QVAlarmConfigModelMng::delAlarmConfigStrategy(int index) {
  if (index < 0 || index >= strategyCount()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kStrategyNoSuchText));
    return false;
  }
  const QVAlarmConfigStrategy& strategy = *m_strategies[size_t(index)];
  if (!QVAlarmConfigStrategyTable(m_db).delAlarmConfigStrateg(strategy)) {
    qCWarning(lcAlarmStrategy) << "alarm strategy" << strategy.ID << "could not be deleted";
    QVNotice::show(QVNoticeType::Failure, coreText(kStrategyNotDeletedText));
    return false;
  }
  // Must come before the erase, which destroys the strategy this reference names.
  delAlarmConfig(strategy);
  m_strategies.erase(m_strategies.begin() + index);
  return true;
}

void QVAlarmConfigModelMng::delAlarmConfig(const QVAlarmConfigStrategy& strategy) {
  // Runs from the end, as removeAt shifts later rows down and a forward loop would skip one.
  for (int i = m_alarmConfigs.size() - 1; i >= 0; --i)
    if (m_alarmConfigs[i].StrategyID == strategy.ID) m_alarmConfigs.removeAt(i);
}

QList<QVAlarmConfig> QVAlarmConfigModelMng::getAlarmConfig(int index) const {
  QList<QVAlarmConfig> out;
  if (index < 0 || index >= strategyCount()) return out;
  const quint64 id = m_strategies[size_t(index)]->ID;
  for (const QVAlarmConfig& row : m_alarmConfigs)
    if (row.StrategyID == id) out << row;
  // Default rows of the types still missing, in their order.
  for (int type : kStrategyAlarmTypes) {
    // Filling stops at four rows: two held rows are followed by defaults for at most the first two
    // missing types. The defaults have ID 0 and are not added to m_alarmConfigs.
    if (out.size() >= 4) break;
    const bool held = std::any_of(out.cbegin(), out.cend(), [type](const QVAlarmConfig& r) { return r.AlarmType == type; });
    if (!held) out << QVAlarmConfig(id, type);
  }
  return out;
}

bool QVAlarmConfigModelMng::SaveAlarmConfig(const QVAlarmConfig& row) {
  if (!QVAlarmConfigTable(m_db).modifyAlarmStrategy(row)) return false;
  for (QVAlarmConfig& held : m_alarmConfigs)
    if (held.StrategyID == row.StrategyID && held.AlarmType == row.AlarmType) {
      // The held row keeps its own ID, whatever ID the caller's copy carries.
      const quint64 id = held.ID;
      held = row;
      held.ID = id;
    }
  return true;
}

const QVAlarmConfig* QVAlarmConfigModelMng::getAlarmCoconfig(const qvChannelData* channel, ALARM_TYPE type) const {
  if (!channel) return nullptr;
  // The pointer leads into m_alarmConfigs, so it must not be kept across a call that adds or
  // deletes strategies. Null means the channel's strategy has no row of this type.
  for (const QVAlarmConfig& row : m_alarmConfigs)
    if (qint64(row.StrategyID) == channel->m_alarmStrategyID && row.AlarmType == int(type)) return &row;
  return nullptr;
}

QList<QVAlarmConfig> QVAlarmConfigModelMng::getAlarmCoconfigs(const qvChannelData* channel) const {
  // Rows are copied, so the result is unaffected by later changes to the model.
  QList<QVAlarmConfig> out;
  if (!channel) return out;
  for (const QVAlarmConfig& row : m_alarmConfigs)
    if (qint64(row.StrategyID) == channel->m_alarmStrategyID) out << row;
  return out;
}

const QVAlarmConfigStrategy* QVAlarmConfigModelMng::SearchAlarmStrategyById(quint64 id) const {
  // Null for an id with no strategy, such as one deleted since.
  for (const auto& strategy : m_strategies)
    if (strategy->ID == id) return strategy.get();
  return nullptr;
}
