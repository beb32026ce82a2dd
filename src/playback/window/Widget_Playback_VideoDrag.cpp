// Mouse, drag and drop of a playback window: a press selects the window, a
// left drag carries the window's index to another window of the same page,
// which asks the page to swap the two, and a channel dragged from the
// page's channel tree asks the page to search it for this window.
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeView>

#include "core/services/QVResourcePaths.h"
#include "core/tree/qvChannelData.h"
#include "playback/records/QvIndexObject.h"
#include "playback/window/Widget_Playback_Video.h"
#include "widgets/video/Widget_Video.h"
#include "widgets/views/MimeData.h"
#include "widgets/views/TreeDragRecords.h"

namespace {

// What a window drag of this program holds beside its index bytes: the
// page it started on.
struct PlaybackWindowDrag {
  const QvIndexObject* page = nullptr;
};

QByteArray indexRecord(int index) {
  QByteArray record;
  QDataStream out(&record, QIODevice::WriteOnly);
  out << qint32(index);
  return record;
}

bool readIndexRecord(const QByteArray& record, int* index) {
  if (record.size() != 4) return false;
  QDataStream in(record);
  qint32 value = -1;
  in >> value;
  *index = value;
  return in.status() == QDataStream::Ok;
}

}  // namespace

QMimeData* Widget_Playback_Video::windowDragData() const {
  auto* mime = new MimeData<PlaybackWindowDrag>(PlaybackWindowDrag{m_indexObject});
  mime->setData(QString::fromLatin1(kWindowDragFormat), indexRecord(m_wndIndex));
  return mime;
}

Widget_Playback_Video* Widget_Playback_Video::dragSourceWindow(const QMimeData* mime, QObject* source) const {
  // Only a drag of this program that started on this page; the window is
  // found by the index the drag carries among the page's live windows.
  const auto* own = MimeData<PlaybackWindowDrag>::from(mime);
  if (!own || !m_indexObject || own->value().page != m_indexObject) return nullptr;
  int index = -1;
  if (!readIndexRecord(mime->data(QString::fromLatin1(kWindowDragFormat)), &index) || index < 0) return nullptr;
  Widget_Playback_Video* window = pageWindow(m_indexObject, index);
  // A drag in progress names its source: it must be that window.
  if (!window || (source && source != window)) return nullptr;
  return window;
}

bool Widget_Playback_Video::isPageTree(QObject* source) const {
  // A drag in progress names its source: a tree view of this window's page.
  if (!source) return true;
  const auto* tree = qobject_cast<QTreeView*>(source);
  return tree && tree->window() == window();
}

bool Widget_Playback_Video::acceptsDrag(const QMimeData* mime, QObject* source) const {
  if (!mime) return false;
  if (mime->hasFormat(QString::fromLatin1(kWindowDragFormat))) return dragSourceWindow(mime, source) != nullptr;
  if (mime->hasFormat(QString::fromLatin1(kTreeDragFormat))) return isPageTree(source) && dragedIndexNode(mime);
  return false;
}

void Widget_Playback_Video::mousePressEvent(QMouseEvent* event) {
  setSelected(true);
  if (event->button() == Qt::LeftButton) {
    m_dragPressPos = event->localPos().toPoint();
    m_bPressed = true;
  } else {
    QFrame::mousePressEvent(event);
  }
}

void Widget_Playback_Video::mouseDoubleClickEvent(QMouseEvent*) { emit mouseDoubleClickSignal(); }

void Widget_Playback_Video::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    event->ignore();
    return;
  }
  if (!m_bPressed || m_bZoom || m_bFisheyeCtrl) return;
  if ((event->pos() - m_dragPressPos).manhattanLength() >= QApplication::startDragDistance()) {
    auto* drag = new QDrag(this);
    drag->setMimeData(windowDragData());
    const QPixmap picture(pngResUrl(QStringLiteral("preview/ChannelTree")));
    if (!picture.isNull()) drag->setPixmap(picture.scaledToHeight(30));
    drag->setHotSpot(QPoint(20, 13));
    drag->exec(Qt::MoveAction);
    // The button went up at the end of the drag.
    m_bPressed = false;
  }
  event->ignore();
}

void Widget_Playback_Video::dragEnterEvent(QDragEnterEvent* event) {
  if (acceptsDrag(event->mimeData(), event->source())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void Widget_Playback_Video::dragMoveEvent(QDragMoveEvent* event) {
  if (acceptsDrag(event->mimeData(), event->source())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void Widget_Playback_Video::dropEvent(QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (mime && mime->hasFormat(QString::fromLatin1(kWindowDragFormat))) {
    Widget_Playback_Video* source = dragSourceWindow(mime, event->source());
    if (!source) {
      event->ignore();
      return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (source != this) emit changeFramPosition(source, this);
    return;
  }
  int kind = 0;
  qvItemData* node = mime && mime->hasFormat(QString::fromLatin1(kTreeDragFormat)) && isPageTree(event->source())
                         ? dragedIndexNode(mime, &kind)
                         : nullptr;
  if (node) {
    // A group or device node is taken and does nothing more.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    auto* channel = kind == TreeDragChannel ? qobject_cast<qvChannelData*>(node) : nullptr;
    if (!channel) return;
    setSelected(true);
    emit searhRequest(channel, this);
    return;
  }
  event->ignore();
}

bool Widget_Playback_Video::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_video) {
    if (m_bZoom)
      zoomEvent(event);
    else if (m_bFisheyeCtrl)
      fisheyeEvent(event);
    else if (event->type() == QEvent::MouseButtonDblClick)
      m_bPressed = false;
    if (event->type() == QEvent::Resize) updateDrawState();
  }
  // Mouse events reach the window's own handlers as well.
  return QFrame::eventFilter(watched, event);
}
