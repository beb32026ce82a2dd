// The editable split screen of one view (a tour task): one window per window
// of a built-in layout, filled by dropping channels or whole groups from the
// group tree ("grouptree-drag" of this program's trees only), windows moved
// or swapped by dragging one onto another, each window's stream chosen from
// the context menu. It shows no video: each window names its channel and
// stream. Windows beyond the layout's count are hidden with their channels
// and come back with a larger layout.
#pragma once

#include <QFrame>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>

#include "previewextras/views/ViewChInfo.h"

class QAction;
class QGridLayout;
class QMenu;
class QMimeData;
class QVVideoScreenLayout;
class QVViewFrame;
class qvChannelData;
class qvItemData;

class QVViewScreen : public QFrame {
  Q_OBJECT

 public:
  // At most this many windows are filled by one group.
  static constexpr int kMaxWindows = 64;

  explicit QVViewScreen(QWidget* parent = nullptr);

  // Shows the layout: its windows get frames 0 to count - 1 in window order.
  void setLayout(QVVideoScreenLayout& layout);
  // Binds each channel to the frame of its window; windows at or beyond the
  // frame count are ignored.
  void setChInofs(const QMap<qvChannelData*, qint64>& channels);
  // Adds window -> {channel ID, stream} for each window of the current layout
  // that holds a channel (the map is not emptied first).
  void getChInfos(QMap<qint64, ViewChInfo>& chInfos) const;

  // A channel into the selected window, or the first empty one.
  void openChannel(qvChannelData* channel);
  // Every channel of the group the operator may watch, into empty windows.
  void openGroupRequest(qvItemData* group);
  // The channels into empty windows from the one used last (at most
  // kMaxWindows windows); announce: emit ChangeScreenLayoutRequest with the
  // number of occupied windows (or the window count of layoutIndex).
  void openChannels(const QList<qvChannelData*>& channels, int layoutIndex, bool announce);
  void setSelectedFrame(QVViewFrame* frame);

  const QList<QVViewFrame*>& frames() const { return m_frames; }
  QVViewFrame* selectedFrame() const;
  QMenu* contextMenu() const { return m_pMenu; }
  // The number of windows of the current layout (0 before the first).
  int windowCount() const;

 signals:
  void ChangeScreenLayoutRequest(int chCount);

 public slots:
  void OnUnbindClick();
  void OnUnbindAllClick();
  void OnMainStreamClick();
  void OnSubStreamClick();
  void OnMobileStreamClick();
  void doSwitchViewFrame(QVViewFrame* from, QVViewFrame* to);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QVViewFrame* createFrame();
  void setSelectedStream(quint64 stream);
  // Whether the drag is one of this program's group tree drags.
  static bool isTreeDrag(const QMimeData* mime);
  // A group tree drop at pos (screen coordinates).
  void dropTreeNode(const QMimeData* mime, QPoint pos);

  QMenu* m_pMenu;
  QAction* m_pUnbind;
  QAction* m_pUnbindAll;
  QAction* m_pMainStream;
  QAction* m_pSubStream;
  QAction* m_pMobileStream;
  QList<QVViewFrame*> m_frames;
  QPointer<QVViewFrame> m_pSelected;
  QVVideoScreenLayout* m_pLayout = nullptr;
  QGridLayout* m_pGrid = nullptr;
  int m_lastUsed = 0;  // where openChannels looks for the next empty window
};
