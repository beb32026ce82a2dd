/*
 * Keeps a growing list of window frames, lays out the first ones in the grid of the current layout
 * and fills them with channels. Frames are reused and hidden, not deleted, when the layout
 * shrinks, so their position in m_frames equals their window number and their channels survive.
 * The event filter on the frames selects a window on a press and takes over group tree drags,
 * while drags between windows pass through to the frames. Drops lead through dropTreeNode to
 * openChannel or openGroupRequest; the latter may ask for another layout by signal. setLayout has
 * to run first, since without frames no channel is placed.
 */
#include "previewextras/editor/QVViewScreen.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "previewextras/editor/QVViewFrame.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "widgets/views/TreeDragRecords.h"

namespace {
constexpr int kTextNoRight = 183;
constexpr int kTextOneRefused = 282;
constexpr int kTextSomeRefused = 254;
const char kSelectedBorder[] = ".QVViewFrame { border:1px solid rgb(255,210,55); }";
const char kPlainBorder[] = ".QVViewFrame { border: 1px solid rgb(0, 0, 0); }";

// Without a rights service nobody is known to have the right.
bool mayWatch(qvChannelData* channel) {
  const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  return rights && rights->isPermissionChannelLiveview(channel);
}

// The maker's own devices (vendor 0) enter on the sub stream, others on the
// main stream.
quint64 enteringStream(const qvChannelData* channel) {
  // A channel without a device gets the main stream, as channels of other makers do.
  const DeviceIteminfo* device = channel->getDevice();
  return device && device->m_factoryType == 0 ? 1 : 0;
}
}  // namespace

QVViewScreen::QVViewScreen(QWidget* parent) : QFrame(parent), m_pMenu(new QMenu(this)) {
  // Without this the Window colour set below would not be painted as the background.
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setColor(QPalette::Window, QColor(18, 27, 35));
  setPalette(ground);
  setAcceptDrops(true);

  m_pMenu->setObjectName(QStringLiteral("m_pViewScreenMenu"));
  m_pUnbind = m_pMenu->addAction(coreText(558), this, &QVViewScreen::OnUnbindClick);
  m_pUnbindAll = m_pMenu->addAction(coreText(559), this, &QVViewScreen::OnUnbindAllClick);
  m_pMenu->addSeparator();
  m_pMainStream = m_pMenu->addAction(coreText(560), this, &QVViewScreen::OnMainStreamClick);
  m_pSubStream = m_pMenu->addAction(coreText(561), this, &QVViewScreen::OnSubStreamClick);
  m_pMobileStream = m_pMenu->addAction(coreText(562), this, &QVViewScreen::OnMobileStreamClick);
}

QVViewFrame* QVViewScreen::selectedFrame() const { return m_pSelected.data(); }

int QVViewScreen::windowCount() const { return m_pLayout ? m_pLayout->count() : 0; }

// The number is taken before the append, so it equals the frame's index in m_frames; drags between
// windows and getChInfos depend on that match. The frame starts hidden because openChannels may
// create it beyond the current layout.
QVViewFrame* QVViewScreen::createFrame() {
  auto* frame = new QVViewFrame(this);
  frame->setObjectName(QStringLiteral("m_pViewFrame%1").arg(m_frames.size()));
  frame->setWindowIndex(m_frames.size());
  frame->setStyleSheet(QLatin1String(kPlainBorder));
  frame->hide();
  connect(frame, &QVViewFrame::switchViewFrame, this, &QVViewScreen::doSwitchViewFrame);
  frame->installEventFilter(this);
  m_frames.append(frame);
  return frame;
}

void QVViewScreen::setLayout(QVVideoScreenLayout& layout) {
  m_pLayout = &layout;
  for (QVViewFrame* frame : qAsConst(m_frames)) frame->hide();
  // A widget accepts a new layout only after the old one is gone. Deleting the grid leaves the
  // frames alone, as they belong to the screen.
  delete m_pGrid;
  m_pGrid = new QGridLayout();
  m_pGrid->setContentsMargins(1, 1, 1, 1);
  m_pGrid->setHorizontalSpacing(0);
  m_pGrid->setVerticalSpacing(0);
  unsigned char rows = 0, columns = 0;
  layout.dimension(rows, columns);
  int used = 0;
  for (unsigned char row = 0; row < rows; ++row) {
    for (unsigned char column = 0; column < columns; ++column) {
      const unsigned char span = layout.cellSize(row, column);
      // A span of 0 means no window starts at this cell. For example, in a 3 by 3 grid with span 2
      // at the first cell, 0 at the three cells it covers and 1 elsewhere, six frames are used.
      if (span == 0) continue;
      QVViewFrame* frame = used < m_frames.size() ? m_frames.at(used) : createFrame();
      m_pGrid->addWidget(frame, row, column, span, span);
      ++used;
    }
  }
  // Equal cells: every row and column of the layout's grid stretches alike.
  for (unsigned char row = 0; row < rows; ++row) m_pGrid->setRowStretch(row, 1);
  for (unsigned char column = 0; column < columns; ++column) m_pGrid->setColumnStretch(column, 1);
  // The qualified call is needed because this class's own setLayout hides the one of QWidget.
  QFrame::setLayout(m_pGrid);
  for (int i = 0; i < used; ++i) m_frames.at(i)->show();
}

// Frames not named in the map keep their channels, so this adds to what is there. The range is
// checked on the 64-bit value before it is narrowed to int.
void QVViewScreen::setChInofs(const QMap<qvChannelData*, qint64>& channels) {
  for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
    if (it.value() >= 0 && it.value() < m_frames.size()) m_frames.at(int(it.value()))->setChannel(it.key());
  }
}

void QVViewScreen::getChInfos(QMap<qint64, ViewChInfo>& chInfos) const {
  // Limits the result to the current layout: channels kept in hidden frames are left out.
  const int count = qMin(windowCount(), m_frames.size());
  for (int i = 0; i < count; ++i) {
    const qvChannelData* channel = m_frames.at(i)->channel();
    if (!channel) continue;
    chInfos[i] = ViewChInfo{qint64(channel->m_ID), int(channel->m_streamType)};
  }
}

void QVViewScreen::setSelectedFrame(QVViewFrame* frame) {
  // Also prevents the border from being restyled when the same window is pressed again.
  if (frame == m_pSelected) return;
  if (m_pSelected) m_pSelected->setStyleSheet(QLatin1String(kPlainBorder));
  m_pSelected = frame;
  if (frame) frame->setStyleSheet(QLatin1String(kSelectedBorder));
}

void QVViewScreen::openChannel(qvChannelData* channel) {
  if (!channel) return;
  channel->m_streamType = enteringStream(channel);
  if (m_frames.isEmpty()) return;
  if (!mayWatch(channel)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNoRight));
    return;
  }
  if (m_pSelected) {
    // A channel shown elsewhere moves to the selected window.
    for (QVViewFrame* frame : qAsConst(m_frames)) {
      if (frame->channel() == channel) {
        frame->setChannel(nullptr);
        break;
      }
    }
    m_pSelected->setChannel(channel);
    return;
  }
  // With nothing selected and no empty frame, the last frame is the fallback and its channel is
  // replaced.
  QVViewFrame* target = m_frames.last();
  for (QVViewFrame* frame : qAsConst(m_frames)) {
    if (!frame->channel()) {
      target = frame;
      break;
    }
  }
  target->setChannel(channel);
  setSelectedFrame(target);
}

void QVViewScreen::openGroupRequest(qvItemData* group) {
  QVGroupTreeLookupApi* tree = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  if (!group || !tree) return;
  QList<qvChannelData*> allowed;
  QList<qvChannelData*> refused;
  // The lookup leaves out channels whose device is gone.
  for (qvChannelData* channel : tree->getAllChannel(group)) {
    channel->m_streamType = enteringStream(channel);
    (mayWatch(channel) ? allowed : refused).append(channel);
  }
  if (refused.size() == 1) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextOneRefused) + refused.first()->itemName() + QLatin1Char(' ') + coreText(kTextNoRight));
  } else if (refused.size() > 1) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextSomeRefused) + coreText(kTextNoRight));
  }
  // Refused channels are reported but do not stop the rest. The call also runs with an empty list,
  // so the layout request is still sent. The index -1 selects no layout and lets the occupied
  // windows decide the count.
  openChannels(allowed, -1, true);
}

// Fills gaps in window order and adds frames when none is left. With four frames, 0 and 2
// occupied, three channels go to 1, 3 and a new frame 4, and the signal reports 5. The signal lets
// its receiver choose a layout large enough to show the new, still hidden frames.
void QVViewScreen::openChannels(const QList<qvChannelData*>& channels, int layoutIndex, bool announce) {
  if (!channels.isEmpty() && !m_frames.isEmpty()) {
    int from = 0;
    for (qvChannelData* channel : channels) {
      int free = -1;
      for (int i = from; i < m_frames.size(); ++i) {
        if (!m_frames.at(i)->channel()) {
          free = i;
          break;
        }
      }
      if (free < 0 && m_frames.size() < kMaxWindows) {
        createFrame();  // hidden until a layout shows it
        free = m_frames.size() - 1;
      }
      // At the limit of kMaxWindows the remaining channels are dropped without a notice.
      if (free < 0 || free >= kMaxWindows) break;
      m_frames.at(free)->setChannel(channel);
      // Later channels need not look at earlier frames again, as those are all occupied by now.
      from = free;
    }
  }
  int count = 0;
  // Hidden frames count too, so the requested layout allows for channels a smaller layout had put
  // out of sight.
  for (const QVViewFrame* frame : qAsConst(m_frames)) count += frame->channel() ? 1 : 0;
  QVVideoScreenLayoutManager* layouts = QVVideoScreenLayoutManager::instance();
  // A valid layoutIndex overrides the occupied count with that layout's number of windows; an
  // index out of range is ignored.
  if (layoutIndex >= 0 && layouts && layoutIndex < layouts->count()) count = layouts->getLayout(layoutIndex)->count();
  if (announce) emit ChangeScreenLayoutRequest(count);
}

void QVViewScreen::OnUnbindClick() {
  if (m_pSelected && m_pSelected->channel()) m_pSelected->setChannel(nullptr);
}

void QVViewScreen::OnUnbindAllClick() {
  // Includes hidden frames, so a larger layout chosen later does not bring old channels back.
  for (QVViewFrame* frame : qAsConst(m_frames)) frame->setChannel(nullptr);
}

// Writes to the channel object itself, so the choice applies wherever that object is used, not
// just in this window.
void QVViewScreen::setSelectedStream(quint64 stream) {
  if (!m_pSelected || !m_pSelected->channel()) return;
  qvChannelData* channel = m_pSelected->channel();
  channel->m_streamType = stream;
  // The stream is the channel's: every window showing it says so.
  for (QVViewFrame* frame : qAsConst(m_frames)) {
    if (frame->channel() == channel) frame->updateLabInfo(channel);
  }
}

void QVViewScreen::OnMainStreamClick() { setSelectedStream(0); }
void QVViewScreen::OnSubStreamClick() { setSelectedStream(1); }
void QVViewScreen::OnMobileStreamClick() { setSelectedStream(2); }

// Moving into an empty window is the same swap with null: the source ends up empty. The check on
// equal channels also covers two empty windows and a frame paired with itself.
void QVViewScreen::doSwitchViewFrame(QVViewFrame* from, QVViewFrame* to) {
  if (!from || !to || from->channel() == to->channel()) return;
  qvChannelData* moving = from->channel();
  from->setChannel(to->channel());
  to->setChannel(moving);
}

bool QVViewScreen::eventFilter(QObject* watched, QEvent* event) {
  auto* frame = qobject_cast<QVViewFrame*>(watched);
  // Events of other watched objects are passed on untouched.
  if (!frame || !m_frames.contains(frame)) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Selects and lets the press continue, so the frame can still record its drag start, and a
      // right press, which the frame ignores, reaches the screen's mousePressEvent with the window
      // already selected.
      setSelectedFrame(frame);
      break;
    // A tree drag over a window is the screen's: it never reaches the window.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!isTreeDrag(drag->mimeData())) break;
      drag->setDropAction(Qt::MoveAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!isTreeDrag(drop->mimeData())) break;
      drop->setDropAction(Qt::MoveAction);
      drop->accept();
      // The drop position is relative to the frame, whereas dropTreeNode compares it with frame
      // geometries in screen coordinates.
      dropTreeNode(drop->mimeData(), frame->mapTo(this, drop->pos()));
      return true;
    }
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

void QVViewScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The stream the window shows already is not offered (any stream but
    // main and sub counts as mobile).
    const bool placed = m_pSelected && m_pSelected->channel();
    const quint64 stream = placed ? m_pSelected->channel()->m_streamType : 0;
    // For a window on stream 1, main and mobile are offered; on stream 5, main and sub. With no
    // channel in the selected window all three are disabled.
    m_pMainStream->setEnabled(placed && stream != 0);
    m_pSubStream->setEnabled(placed && stream != 1);
    m_pMobileStream->setEnabled(placed && (stream == 0 || stream == 1));
    // Returns at once; the actions run later and use the window selected at that moment.
    m_pMenu->popup(event->globalPos());
  }
  event->ignore();
}

bool QVViewScreen::isTreeDrag(const QMimeData* mime) { return groupTreeDragIndex(mime).isValid(); }

void QVViewScreen::dragEnterEvent(QDragEnterEvent* event) {
  if (!isTreeDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void QVViewScreen::dragMoveEvent(QDragMoveEvent* event) {
  if (!isTreeDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void QVViewScreen::dropEvent(QDropEvent* event) {
  if (!isTreeDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  dropTreeNode(event->mimeData(), event->pos());
}

void QVViewScreen::dropTreeNode(const QMimeData* mime, QPoint pos) {
  QVGroupTreeLookupApi* tree = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  const QModelIndex index = groupTreeDragIndex(mime);
  if (!tree || !index.isValid()) return;
  qvItemData* node = tree->objectPointFromIndex(index);
  if (!node) return;
  switch (tree->objectTypeFromIndex(index)) {
    case qvItemData::ChannelItem: {
      auto* channel = qobject_cast<qvChannelData*>(node);
      if (!channel || !channel->getDevice()) return;
      for (QVViewFrame* frame : qAsConst(m_frames)) {
        // Hidden frames keep their old geometry and could contain the point, hence the visibility
        // check. Selecting the window first makes openChannel use it; a drop outside the windows
        // goes to the current selection, if there is one.
        if (frame->isVisible() && frame->geometry().contains(pos)) {
          setSelectedFrame(frame);
          break;
        }
      }
      openChannel(channel);
      break;
    }
    case qvItemData::GroupItem:
      openGroupRequest(node);
      // With no window selected, the next channel opened goes to the first empty frame instead of
      // replacing one of the group's.
      setSelectedFrame(nullptr);
      break;
    default:
      break;
  }
}
