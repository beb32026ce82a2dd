// The destination tree of the add-channels dialog: the top group, the
// groups and their channels. It puts the channels ticked in the dialog's
// source list into its current group (addChildChannels) and moves groups
// and channels inside itself by drag and drop, drawing the place an item
// will take as the tree model's drop line.
#pragma once

#include <QList>
#include <QTreeView>

class QSortFilterProxyModel;
class qvChannelData;
class qvItemData;
class qvTreeModel;

class qvaddChannelTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit qvaddChannelTreeView(QWidget* parent = nullptr);
  ~qvaddChannelTreeView() override;

  void setProxyModel(QSortFilterProxyModel* proxy) { m_pProxyModel = proxy; }
  // The new channels whose rows are being written (owned by the view until
  // they are placed or dropped).
  const QList<qvChannelData*>& pendingChannels() const { return m_pending; }
  // The write has ended: with ok the channels that got a row go into the
  // tree; every other one is deleted. The list is then empty.
  void placePending(bool ok);

 public slots:
  // Writes the channels ticked in the device-channel list as new channels
  // of the current group (those it already has are skipped) and unticks
  // the list; the result event goes to recvObj.
  void addChildChannels(QObject* recvObj);

 signals:
  void StartWaitForDialg();
  // A group or channel (source) dropped on a row (target), tree model indexes.
  void dragInModReq(const QModelIndex& source, const QModelIndex& target);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  qvTreeModel* treeModel() const;
  qvItemData* nodeAt(const QModelIndex& viewIndex) const;
  void clearDropLine();

  QSortFilterProxyModel* m_pProxyModel = nullptr;
  QList<qvChannelData*> m_pending;
  bool m_writing = false;
  bool m_dropIndicator = false;
};
