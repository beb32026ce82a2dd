// One window of the view screen editor: a label with the channel placed in
// the window and its stream, or the hint of an empty window. A window that
// holds a channel is dragged onto another window of the same editor to move
// the channel there or swap the two (ViewFrameDrag.h); the frame only
// reports such a drop, its editor does the swap.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>

class QLabel;
class QMimeData;
class qvChannelData;

class QVViewFrame : public QFrame {
  Q_OBJECT

 public:
  explicit QVViewFrame(QWidget* parent = nullptr);

  // Binds the channel (its label from updateLabInfo) or, with none, empties
  // the window.
  void setChannel(qvChannelData* channel);
  qvChannelData* channel() const;
  // The label: the channel's name and the text of its stream.
  void updateLabInfo(qvChannelData* channel);

  // The window's number in its editor, which its drags carry.
  void setWindowIndex(int index) { m_windowIndex = index; }
  int windowIndex() const { return m_windowIndex; }
  QLabel* label() const { return m_pLabel; }

 signals:
  // A window of the same editor was dropped on this one.
  void switchViewFrame(QVViewFrame* from, QVViewFrame* to);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The window a drag of this program's editor started from, when it is a
  // window of this frame's editor; null otherwise.
  QVViewFrame* ownDragSource(const QMimeData* mime) const;

  QLabel* m_pLabel;
  QPointer<qvChannelData> m_channel;
  QPoint m_pressPos;
  int m_windowIndex = -1;
};
