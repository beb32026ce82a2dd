// The live face alarm list: at most 200 rows, newest on top, fed by the
// face service. A press on a row makes it current and reads its entry's
// whole file back from the face cache (the rows keep only the stripped
// entry); the context menu (add, modify, details by the row's kind) opens
// for the pressed row as soon as that record has arrived, also when the
// platform asks for the menu before the read answered. A row pushed out at
// the limit lets go of its record and is never used again; a dialog open
// on it keeps its own copy. While the operator works in the list the feed
// pauses, and it runs again 3 s after the last press, when the menu closes
// or when an action starts. The feed hands over its entries five at a
// time; the rows are made one per turn of the event loop, so that making
// them (two pictures each) never holds the interface up for long.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class DeviceIteminfo;
class DiskThreadWrap;
class FaceOperateObj;
class PreViewFaceListItem;
class QAction;
class QMenu;

class PreViewFaceList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxRows = 200;
  static constexpr int kRestartMs = 3000;

  // service and store: the registered face service and the process-wide
  // store when null; folder: the face service's cache folder when empty.
  explicit PreViewFaceList(QWidget* parent = nullptr, FaceOperateObj* service = nullptr,
                           DiskThreadWrap* store = nullptr, const QString& folder = {});
  ~PreViewFaceList() override;

  void addFaceItem(PreViewFaceListItem* row);
  PreViewFaceListItem* rowAt(int index) const;
  PreViewFaceListItem* currentEntry() const { return m_pCurrent; }
  bool hasLoadedRecord() const { return m_loaded.has_value(); }
  const QJsonObject* loadedRecord() const { return m_loaded ? &*m_loaded : nullptr; }
  QMenu* menu() const { return m_pMenu; }
  QAction* modifyAction() const { return m_pModify; }
  QAction* addAction() const { return m_pAdd; }
  QAction* detailsAction() const { return m_pDetails; }
  QTimer* restartTimer() { return &m_restart; }

 public slots:
  // The row is made on a later turn of the event loop (the entry copied).
  void receiveFaceAlarm(QJsonObject* entry);
  void diskReadFinishResp(QList<QJsonObject> objects, quint64 read);
  void slotModifyInfo();
  void slotShowInfo();
  void slotAdd();

 signals:
  void diskReadFinishReq(QList<QJsonObject> objects, quint64 read);
  void mouseMoveinList();
  void mouseMoveoutList();
  // The menu is about to run for the current row (tests watch it; the menu
  // is modal).
  void menuAboutToRun();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void runMenu(const QPoint& globalPos);
  // What the actions work on, copied: a dialog keeps it whatever happens to
  // the row.
  bool takeCurrent(QJsonObject& record, QPointer<DeviceIteminfo>& dev, int& kind) const;
  void addNextRow();

  struct Relay;
  std::shared_ptr<Relay> m_relay;
  FaceOperateObj* m_pService = nullptr;
  DiskThreadWrap* m_pStore = nullptr;
  QString m_folder;
  QMenu* m_pMenu = nullptr;
  QAction* m_pModify = nullptr;
  QAction* m_pAdd = nullptr;
  QAction* m_pDetails = nullptr;
  QTimer m_restart;
  QPointer<PreViewFaceListItem> m_pCurrent;
  std::optional<QJsonObject> m_loaded;
  quint64 m_read = 0;              // the number of the read of the current row
  std::optional<QPoint> m_menuAt;  // a menu asked for before its record arrived
  QList<QJsonObject> m_arriving;   // entries whose rows are yet to be made, oldest first
  bool m_rowQueued = false;
};
