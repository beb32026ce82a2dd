// The group tree of the live-view page: the top group, the groups (each
// device has one for its channels) and the channels, behind the page's
// filter proxy. A left-button drag of a group or channel carries it as a
// "grouptree-drag" of its group tree model index (ids only, see
// widgets/views/TreeDragRecords.h); the context menus offer the stream
// choices of a channel or of all channels of a group and opening or
// closing a group. The page connects the public actions to its slots,
// which act on the view's current index.
#pragma once

#include <QPoint>
#include <QTreeView>

class QAction;
class QActionGroup;
class QMenu;
class QSortFilterProxyModel;
class qvChannelData;
class qvItemData;

class PreviewTree : public QTreeView {
  Q_OBJECT

 public:
  explicit PreviewTree(QWidget* parent = nullptr);

  // The proxy the page installed as the view's model.
  void setProxyModel(QSortFilterProxyModel* proxy) { m_pProxyModel = proxy; }

  // The channel nodes below a node whose device is known, depth first in
  // row order.
  static QList<qvChannelData*> channelsBelow(const qvItemData* node);
  // Whether a channel offers the mobile stream: an IP channel of a device of
  // the maker's own interface whose capabilities name it.
  static bool offersMobileStream(const qvChannelData* channel);

  QMenu* groupMenu() const { return m_pGroupMenu; }
  QMenu* channelMenu() const { return m_pChannelMenu; }

  // Group menu.
  QAction* m_pMainStreamAll = nullptr;
  QAction* m_pSubStreamAll = nullptr;
  QAction* m_pOpenAllChannel = nullptr;
  QAction* m_pCloseAllChannel = nullptr;
  // Channel menu.
  QAction* m_pMainStream = nullptr;
  QAction* m_pSubStream = nullptr;
  QAction* m_pMobileStream = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The group tree model index under a view position, or an invalid one.
  QModelIndex sourceIndexAt(const QPoint& pos) const;
  void prepareChannelMenu(const qvChannelData* channel);
  void prepareGroupMenu(const qvItemData* group);

  QPoint m_pressPos{0, 0};
  QSortFilterProxyModel* m_pProxyModel = nullptr;
  QMenu* m_pGroupMenu = nullptr;
  QMenu* m_pChannelMenu = nullptr;
  QActionGroup* m_pGroupActions = nullptr;
  QActionGroup* m_pChannelActions = nullptr;
};
