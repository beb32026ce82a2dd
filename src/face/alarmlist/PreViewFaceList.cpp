/*
 * Turns face alarms into list rows and ties a press on a row to the full record that the menu
 * actions need. Entries wait in m_arriving until addNextRow makes their rows. A press starts a
 * numbered read, whose answer travels through the shared Relay and a queued signal to
 * diskReadFinishResp, which also opens a menu that was asked for meanwhile. m_pCurrent, m_loaded,
 * m_menuAt and m_read describe one selection and must change together: a new current row clears
 * the record and the wanted menu and raises the number.
 */
#include "face/alarmlist/PreViewFaceList.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "face/alarmlist/PreViewFaceListItem.h"
#include "face/record/FaceItemInfo.h"
#include "face/record/FaceRecordTexts.h"
#include "face/service/FaceOperateObj.h"
#include "face/store/DiskThreadWrap.h"

// Held by the list and by the callbacks of reads under way, so it outlives the list. The mutex
// guards the back pointer, which is null once the list is gone.
struct PreViewFaceList::Relay {
  QMutex mutex;
  PreViewFaceList* list = nullptr;
};

PreViewFaceList::PreViewFaceList(QWidget* parent, FaceOperateObj* service, DiskThreadWrap* store,
                                 const QString& folder)
    : QListWidget(parent),
      m_relay(std::make_shared<Relay>()),
      m_pService(service ? service : Model_ServiceLocator::service<FaceOperateObj>()),
      m_pStore(store ? store : DiskThreadWrap::getDkWrap()),
      m_folder(folder) {
  m_relay->list = this;
  if (m_folder.isEmpty() && m_pService) m_folder = m_pService->alarmFeed()->folder();
  setObjectName(QStringLiteral("PreViewFaceList"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setContentsMargins(8, 0, 8, 0);
  setSpacing(8);
  m_restart.setSingleShot(true);
  m_restart.setInterval(kRestartMs);
  m_pMenu = new QMenu(this);
  m_pModify = new QAction(coreText(FaceRecordTexts::kModify), this);
  m_pAdd = new QAction(coreText(FaceRecordTexts::kAdd), this);
  m_pDetails = new QAction(coreText(FaceRecordTexts::kDetails), this);
  m_pModify->setObjectName(QStringLiteral("modifyAction"));
  m_pAdd->setObjectName(QStringLiteral("addAction"));
  m_pDetails->setObjectName(QStringLiteral("detailsAction"));
  m_pMenu->addAction(m_pModify);
  m_pMenu->addAction(m_pAdd);
  m_pMenu->addAction(m_pDetails);
  connect(m_pModify, &QAction::triggered, this, &PreViewFaceList::slotModifyInfo);
  connect(m_pDetails, &QAction::triggered, this, &PreViewFaceList::slotShowInfo);
  connect(m_pAdd, &QAction::triggered, this, &PreViewFaceList::slotAdd);
  if (m_pService) {
    // Direct, so that receiveFaceAlarm copies the entry while the emit is still running; the
    // pointer need not stay valid afterwards.
    connect(m_pService, &FaceOperateObj::previewFaceAlarm, this, &PreViewFaceList::receiveFaceAlarm,
            Qt::DirectConnection);
    connect(this, &PreViewFaceList::mouseMoveinList, m_pService, &FaceOperateObj::PauseFaceTimer);
    connect(this, &PreViewFaceList::mouseMoveoutList, m_pService, &FaceOperateObj::RestartFaceTimer);
  }
  // Queued, because the signal is emitted from the store's callback with the relay's mutex held:
  // the slot then runs later, on the list's own thread and outside that lock.
  connect(this, &PreViewFaceList::diskReadFinishReq, this, &PreViewFaceList::diskReadFinishResp,
          Qt::QueuedConnection);
  connect(&m_restart, &QTimer::timeout, this, &PreViewFaceList::mouseMoveoutList);
}

PreViewFaceList::~PreViewFaceList() {
  // Waits for a callback that is just emitting through the pointer; a later one finds null and
  // drops its answer.
  QMutexLocker lock(&m_relay->mutex);
  m_relay->list = nullptr;
}

void PreViewFaceList::receiveFaceAlarm(QJsonObject* entry) {
  if (!entry) return;
  m_arriving.append(*entry);
  // More than a full list never shows: the oldest would be pushed out.
  while (m_arriving.size() > kMaxRows) m_arriving.removeFirst();
  // One queued call is enough for a whole batch, as addNextRow queues its own successor while
  // entries remain.
  if (m_rowQueued) return;
  m_rowQueued = true;
  QMetaObject::invokeMethod(this, &PreViewFaceList::addNextRow, Qt::QueuedConnection);
}

void PreViewFaceList::addNextRow() {
  // Cleared before the empty check, so that the next entry to arrive can start the chain again.
  // Five entries handed over at once take five turns.
  m_rowQueued = false;
  if (m_arriving.isEmpty()) return;
  const QJsonObject entry = m_arriving.takeFirst();
  addFaceItem(new PreViewFaceListItem(&entry));
  if (m_arriving.isEmpty()) return;
  m_rowQueued = true;
  QMetaObject::invokeMethod(this, &PreViewFaceList::addNextRow, Qt::QueuedConnection);
}

// Takes over the row. The loop leaves at most 199 rows, so the insert at the top ends at 200 or
// fewer.
void PreViewFaceList::addFaceItem(PreViewFaceListItem* row) {
  if (!row) return;
  while (count() >= kMaxRows) {
    QListWidgetItem* oldest = item(count() - 1);
    if (itemWidget(oldest) == m_pCurrent) {
      // The current row goes: its record and any read or menu on its way
      // go with it.
      m_pCurrent = nullptr;
      m_loaded.reset();
      m_menuAt.reset();
      // A read still under way now carries an old number, and diskReadFinishResp drops its answer.
      ++m_read;
    }
    delete takeItem(count() - 1);  // the view deletes the row's widget
  }
  auto* line = new QListWidgetItem;
  // The row has set its final height in its constructor, so its size can serve as the hint here.
  line->setSizeHint(row->size());
  insertItem(0, line);
  setItemWidget(line, row);
}

// Gives null for an index outside the list.
PreViewFaceListItem* PreViewFaceList::rowAt(int index) const {
  return qobject_cast<PreViewFaceListItem*>(itemWidget(item(index)));
}

void PreViewFaceList::mousePressEvent(QMouseEvent* event) {
  emit mouseMoveinList();
  // Starting a running timer begins its interval anew, so the pause counts from the last press.
  m_restart.start();
  QListWidget::mousePressEvent(event);
  auto* row = qobject_cast<PreViewFaceListItem*>(itemWidget(itemAt(event->pos())));
  // A press on the empty area pauses the feed too but leaves the current row as it was.
  if (!row) return;
  if (row == m_pCurrent && (m_loaded || m_menuAt)) return;  // its record is here or on its way
  m_pCurrent = row;
  m_loaded.reset();
  m_menuAt.reset();
  // Numbers this read. If row A started read 4 and row B then read 5, the answer to 4 no longer
  // equals m_read and cannot pass for B's record.
  const quint64 read = ++m_read;
  // Without a device no read starts, so the row never gets a record and its menu stays closed.
  if (!row->device() || !m_pStore) return;
  const QString path = m_folder + QLatin1Char('/') + row->getObj()->value(QStringLiteral("UniquelyId")).toString();
  // Captures the relay and not the list, which may be destroyed before the store answers.
  m_pStore->getData({path}, [relay = m_relay, read](QList<QJsonObject> objects) {
    QMutexLocker lock(&relay->mutex);
    if (relay->list) emit relay->list->diskReadFinishReq(objects, read);  // queued to the main thread
  });
}

void PreViewFaceList::mouseMoveEvent(QMouseEvent*) {}  // no drag selection

void PreViewFaceList::diskReadFinishResp(QList<QJsonObject> objects, quint64 read) {
  if (objects.isEmpty() || read != m_read || !m_pCurrent) return;
  m_loaded = objects.first();
  if (!m_menuAt) return;
  const QPoint at = *m_menuAt;
  // Cleared before the menu runs: the modal menu keeps handling events, and the wish must not be
  // met twice.
  m_menuAt.reset();
  runMenu(at);
}

void PreViewFaceList::contextMenuEvent(QContextMenuEvent* event) {
  QListWidget::contextMenuEvent(event);
  if (!m_pCurrent) return;
  if (!m_loaded) {
    // The press's read has not answered yet: the menu opens when it does.
    if (m_pCurrent->device()) m_menuAt = event->globalPos();
    return;
  }
  runMenu(event->globalPos());
}

void PreViewFaceList::runMenu(const QPoint& globalPos) {
  if (!m_pCurrent || !m_loaded) return;
  // The feed must not start again under an open menu; the signal after exec starts it instead.
  m_restart.stop();
  const int kind = m_pCurrent->kind();
  m_pAdd->setVisible(kind == PreViewFaceListItem::Unmatched);
  m_pModify->setVisible(kind == PreViewFaceListItem::Matched);
  m_pDetails->setVisible(true);
  emit menuAboutToRun();
  // The chosen action's slot runs inside this call, so exec returns after it. This is why the
  // slots emit mouseMoveoutList themselves, before they open anything.
  m_pMenu->exec(globalPos);
  emit mouseMoveoutList();
}

// On false the outputs are untouched. On true dev can still be null, if the device has been
// deleted since the row was made.
bool PreViewFaceList::takeCurrent(QJsonObject& record, QPointer<DeviceIteminfo>& dev, int& kind) const {
  if (!m_pCurrent || !m_loaded) return false;
  record = *m_loaded;
  dev = m_pCurrent->device();
  kind = m_pCurrent->kind();
  return true;
}

void PreViewFaceList::slotModifyInfo() {
  emit mouseMoveoutList();
  QJsonObject record;
  QPointer<DeviceIteminfo> dev;
  int kind = 0;
  if (takeCurrent(record, dev, kind)) FaceItemInfo::modifyPerson(dev, &record, m_pService);
}

void PreViewFaceList::slotShowInfo() {
  emit mouseMoveoutList();
  QJsonObject record;
  QPointer<DeviceIteminfo> dev;
  int kind = 0;
  if (!takeCurrent(record, dev, kind)) return;
  const bool object = kind == PreViewFaceListItem::Object;
  const bool matched = kind == PreViewFaceListItem::Matched;
  FaceItemInfo::run(object ? FaceItemInfo::ShowObject : FaceItemInfo::ShowFace, dev, &record,
                    [matched](FaceItemInfo* body) { body->InitShowInfoWidget(matched); },
                    coreText(FaceRecordTexts::kDetails), m_pService);
}

void PreViewFaceList::slotAdd() {
  emit mouseMoveoutList();
  QJsonObject record;
  QPointer<DeviceIteminfo> dev;
  int kind = 0;
  if (takeCurrent(record, dev, kind)) FaceItemInfo::addToGroup(dev, &record, m_pService);
}
