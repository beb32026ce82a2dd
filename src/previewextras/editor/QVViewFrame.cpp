/*
 * Shows one editor window as a text label and turns mouse and drag events into a request to swap
 * two windows. A left press stores the start point, and a long enough move starts a drag that
 * carries this frame. The receiving frame resolves the source again at enter, move and drop, and
 * finally emits switchViewFrame. Neither frame changes its channel during the drag; the receiver
 * of the signal does that through setChannel.
 */
#include "previewextras/editor/QVViewFrame.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "previewextras/editor/ViewFrameDrag.h"

namespace {
constexpr int kTextEmptyWindow = 1134;
constexpr int kTextWindowLabel = 563;
constexpr QPoint kDragHotSpot(20, 13);

// A stream number outside 0 to 2 gives an empty text, so the label then shows the name without a
// stream.
QString streamText(quint64 stream) {
  switch (stream) {
    case 0: return coreText(564);
    case 1: return coreText(565);
    case 2: return coreText(566);
    default: return QString();
  }
}
}  // namespace

QVViewFrame::QVViewFrame(QWidget* parent) : QFrame(parent), m_pLabel(new QLabel(this)) {
  setAcceptDrops(true);
  m_pLabel->setObjectName(QStringLiteral("m_pLabInfo"));
  m_pLabel->setAlignment(Qt::AlignCenter);
  // Channel names are the operator's and the devices' own text.
  m_pLabel->setTextFormat(Qt::PlainText);
  m_pLabel->setWordWrap(true);
  setChannel(nullptr);
}

void QVViewFrame::setChannel(qvChannelData* channel) {
  m_channel = channel;
  if (channel) {
    updateLabInfo(channel);
  } else {
    m_pLabel->setText(coreText(kTextEmptyWindow));
  }
}

qvChannelData* QVViewFrame::channel() const { return m_channel.data(); }

// Both texts go into one arg call, which fills the placeholders in a single pass; with chained
// calls, a channel name containing "%2" would be altered by the second one.
void QVViewFrame::updateLabInfo(qvChannelData* channel) {
  if (!channel) return;
  m_pLabel->setText(coreText(kTextWindowLabel).arg(channel->itemName(), streamText(channel->m_streamType)));
}

void QVViewFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();  // the editor's menu
    return;
  }
  m_pressPos = event->pos();
  event->accept();
}

// An empty window starts no drag. The distance is the sum of both axes: with a start distance of
// 10, moving from (20,20) to (25,24) gives 9 and still counts as a click.
void QVViewFrame::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    event->ignore();
    return;
  }
  if (!m_channel) return;
  if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(makeViewFrameData(this));
  drag->setPixmap(QPixmap(pngResUrl(QStringLiteral("model/ch_online"))).scaledToWidth(30));
  drag->setHotSpot(kDragHotSpot);
  // Blocks until the drag ends. The result is not needed, because the target frame reports the
  // drop through its signal.
  drag->exec(Qt::MoveAction);
}

// Frames of one editor share their parent widget, so comparing parents keeps a window of a second
// open editor from being dropped here.
QVViewFrame* QVViewFrame::ownDragSource(const QMimeData* mime) const {
  QVViewFrame* source = viewFrameDragSource(mime);
  return source && source->parentWidget() == parentWidget() ? source : nullptr;
}

void QVViewFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!ownDragSource(event->mimeData())) {
    event->ignore();  // a tree drag goes on to the editor
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void QVViewFrame::dragMoveEvent(QDragMoveEvent* event) {
  if (!ownDragSource(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void QVViewFrame::dropEvent(QDropEvent* event) {
  QVViewFrame* source = ownDragSource(event->mimeData());
  if (!source) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // A drop on the window it came from is accepted but changes nothing.
  if (source != this) emit switchViewFrame(source, this);
}

void QVViewFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // One pixel inside at the left and top, two at the right and bottom.
  m_pLabel->setGeometry(1, 1, qMax(0, width() - 3), qMax(0, height() - 3));
}
