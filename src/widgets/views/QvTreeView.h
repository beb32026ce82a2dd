// The device tree of the playback, file management, local record, alarm
// copy, add-channels and account pages: groups (top level), devices (second
// level) and channels (third level) of the group tree model, usually through
// a filter proxy. Channels (or groups and devices, where a page allows it)
// can be dragged onto the playback windows as a "DragedIndex" drag (see
// TreeDragRecords.h). The view shows no context menu of its own; a page may
// fill and show the three node menus.
#pragma once

#include <QList>
#include <QPoint>
#include <QTreeView>

class QAction;
class QActionGroup;
class QMenu;
class QSortFilterProxyModel;
class qvChannelData;

class QvTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit QvTreeView(QWidget* parent = nullptr);

  void setGroupDragEnabled(bool enabled) { m_bGroupDragEnabled = enabled; }
  void setDeviceDragEnabled(bool enabled) { m_bDeviceDragEnabled = enabled; }
  void setChannelDragEnabled(bool enabled) { m_bChannelDragEnabled = enabled; }
  // The proxy between the view and the group tree model.
  void setProxyModel(QSortFilterProxyModel* proxy) { m_pProxyModel = proxy; }

  QMenu* GroupMenu() const { return m_pGroupMenu; }
  QMenu* DeviceMenu() const { return m_pDeviceMenu; }
  QMenu* ChannelMenu() const { return m_pChannelMenu; }

  // Node kinds by depth below the model's root.
  static bool isGroup(const QModelIndex& index);
  static bool isDevice(const QModelIndex& index);
  static bool isChannel(const QModelIndex& index);

  // The channels the last addChildChannels handed to the table.
  const QList<qvChannelData*>& newChannels() const { return m_newChannels; }

 public slots:
  // Expands (collapses) the current node and its direct children.
  void expandGroup();
  void collapseGroup();
  // Adds the channels checked in the device-channel list to the current
  // group (those it does not hold yet) and clears their check marks; the
  // table reports the insertion to recvObj.
  void addChildChannels(QObject* recvObj);

 signals:
  // New channels were handed to the table; the page shows its busy dialog.
  void StartWaitForDialg();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Init();
  QModelIndex toSource(const QModelIndex& index) const;
  void startNodeDrag(const QModelIndex& index);
  // The step on the current node, then on each of its direct children.
  void applyToCurrentGroup(void (QTreeView::*step)(const QModelIndex&));

  QPoint m_pressPos;
  QMenu* m_pGroupMenu = nullptr;
  QMenu* m_pDeviceMenu = nullptr;
  QMenu* m_pChannelMenu = nullptr;
  QAction* m_pActExpand = nullptr;
  QAction* m_pActCollapse = nullptr;
  QActionGroup* m_pActionGroup = nullptr;
  bool m_bGroupDragEnabled = false;
  bool m_bDeviceDragEnabled = false;
  bool m_bChannelDragEnabled = false;
  QSortFilterProxyModel* m_pProxyModel = nullptr;
  QList<qvChannelData*> m_newChannels;
};
