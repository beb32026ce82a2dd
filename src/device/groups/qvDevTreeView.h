// The group page's tree: the groups of the shared group tree model through
// the page's filter proxy. Clicking a group publishes every channel below
// it (sub-groups included) for the channel table; the row under the mouse
// is kept as the tree model's hover row. When the page lets it edit, it adds
// and deletes groups and takes drops: a group of its own dragged onto
// another group, or a channel dragged out of the page's channel table; the
// place the item will take is drawn as the tree model's drop line.
#pragma once

#include <QList>
#include <QTreeView>

class QSortFilterProxyModel;
class qvChannelData;
class qvItemData;
class qvTreeModel;

class qvDevTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit qvDevTreeView(QWidget* parent = nullptr);

  // The proxy between the view and the tree model (the caller also sets it
  // as the view's model).
  void setProxyModel(QSortFilterProxyModel* proxy) { m_pProxyModel = proxy; }
  const QList<qvChannelData*>& channels() const { return m_channels; }
  // The only view whose channel drags this tree takes.
  void setChannelSource(const QObject* view) { m_channelSource = view; }

 public slots:
  // Publishes the channels below the current item; the argument is not
  // used.
  void clickTreeitem(const QModelIndex& index);
  // Asks for a name and adds a group below the current one.
  void addChildGroup();
  // After a confirmation deletes the current group with everything below
  // it (never the top group).
  void delCurGroup();

 signals:
  void showAllchannel(QList<qvChannelData*> channels);
  // A group or channel (source) dropped on a group (target), both indexes
  // of the tree model.
  void dragInModReq(const QModelIndex& source, const QModelIndex& target);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  qvTreeModel* treeModel() const;
  qvItemData* currentNode() const;
  // The tree model's row under the point, invalid outside the viewport.
  QModelIndex treeRowAt(const QPoint& pos) const;
  // The channel of a drag out of the channel table, resolved by its ID.
  qvChannelData* draggedChannel(const QDropEvent* event) const;
  bool isOwnGroupDrag(const QDropEvent* event) const;
  void clearDropLine();

  QSortFilterProxyModel* m_pProxyModel = nullptr;
  QList<qvChannelData*> m_channels;
  const QObject* m_channelSource = nullptr;
  bool m_mousePressed = false;
  bool m_dropIndicator = false;
};
