/*
 * Surrounds one PreviewVideo with the grid's handling: binding and starting it, logging, rights
 * checks and dragging one cell onto another. setChannel sets m_pChannel and stopPreview clears it;
 * the video calls the same stopPreview when its session fails, so both ways of ending emit the
 * same signals. A drag carries only the frame's registered id, and the drop merely emits
 * switchVideoFrame, leaving the exchange to whoever is connected.
 */
#include "preview/cell/PreviewVideoFrame.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "preview/cell/PreviewMap.h"
#include "preview/cell/PreviewTexts.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoDrag.h"

namespace {
QVOperationLogApi* opLog() { return Model_ServiceLocator::service<QVOperationLogApi>(); }
constexpr int kDragPictureHeight = 20;
const QPoint kDragHotSpot(20, 13);
}  // namespace

PreviewVideoFrame::PreviewVideoFrame(QWidget* parent) : QFrame(parent) {
  m_dragId = PreviewVideoDrag::registerFrame(this);
  setAcceptDrops(true);
  m_pVideo = new PreviewVideo(this, this);
  connect(m_pVideo, &PreviewVideo::videoStatusChanged, this, &PreviewVideoFrame::videoStatusChanged);
}

PreviewVideoFrame::~PreviewVideoFrame() { PreviewVideoDrag::unregisterFrame(m_dragId); }

// Playing, Offline and OfflinePlaying are not accepted. The channel must not be null; both callers
// check that first.
bool PreviewVideoFrame::canPlay(const qvChannelData* ch) {
  const int status = ch->m_previewStatus;
  return status == qvChannelData::Online || status == qvChannelData::Alarm || status == qvChannelData::Asleep;
}

// Leaves a one pixel border and room for the bar at the bottom: a 200 by 150 frame with a bar of
// 30 gives the video 198 by 118 at (1, 1).
void PreviewVideoFrame::placeVideo(int barHeight) { m_pVideo->setGeometry(1, 1, width() - 2, height() - 2 - barHeight); }

// A null channel just stops the cell. With play false, or a channel that cannot play yet, the
// binding is still made, so the video can start when the channel's videoState signal reports it
// back.
void PreviewVideoFrame::setChannel(qvChannelData* ch, bool play) {
  if (!ch) {
    stopPreview();
    return;
  }
  // Setting the same channel on a playing cell keeps its session instead of interrupting the
  // picture.
  if (m_pVideo->channel() == ch && m_pVideo->isPlaying()) {
    ch->setPreviewStatus(qvChannelData::Playing, true);
    qDebug() << "opend vido ch:" << ch->itemName();
    return;
  }
  stopPreview();
  // A channel plays in one cell only.
  if (PreviewVideo* other = PreviewMap::getPreviewVideo(ch)) {
    // This must come before canPlay below: stopping the other cell sets a new status on the
    // channel, and one still marked Playing would be refused.
    if (other->frame()) other->frame()->stopPreview();
  }
  m_pVideo->setPreviewChannel(ch);
  placeVideo(0);
  m_pChannel = ch;
  if (play && canPlay(ch)) {
    m_pVideo->startPreview();
    if (QVOperationLogApi* log = opLog()) log->StartNetworkPreviewOperation(ch);
  }
  m_pVideo->show();
}

// Starts the channel already bound. A restart after lost video happens inside PreviewVideo and
// does not pass here, so it writes no log entry.
void PreviewVideoFrame::startPreview() {
  qvChannelData* ch = m_pVideo->channel();
  if (!ch || !canPlay(ch)) return;
  m_pVideo->startPreview();
  if (QVOperationLogApi* log = opLog()) log->StartNetworkPreviewOperation(ch);
}

void PreviewVideoFrame::stopPreview() {
  // Emitted on every call, even when no channel is bound; previewStoped follows only when a
  // channel was really released.
  emit previewStopping();
  // Kept aside because the video lets go of its channel while stopping, and the log entry still
  // needs it.
  qvChannelData* ch = m_pChannel;
  if (!m_pVideo->channel() || !ch) return;
  m_pVideo->stopPreview();
  if (QVOperationLogApi* log = opLog()) log->StopNetworkPreviewOperation(ch);
  m_pChannel = nullptr;
  emit previewStoped(this);
}

void PreviewVideoFrame::controlBarEnter(bool shown, int barHeight) {
  // Room for the bar is reserved only while a channel is bound; an empty cell keeps the full
  // height.
  placeVideo(m_pChannel && shown ? barHeight : 0);
}

void PreviewVideoFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  placeVideo(0);
}

void PreviewVideoFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_pressPos = event->pos();
  event->accept();
}

void PreviewVideoFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    event->accept();
  } else {
    event->ignore();
  }
}

void PreviewVideoFrame::mouseMoveEvent(QMouseEvent* event) {
  // While the cell zooms, the mouse draws the zoom rectangle instead.
  if (!m_pChannel || m_pVideo->isZoomOn()) return;
  if (!(event->buttons() & Qt::LeftButton) || !m_bPressed) {
    event->ignore();
    return;
  }
  const QPoint moved = event->pos() - m_pressPos;
  // The distance is the sum of both axes: a move of 6 across and 5 down counts as 11 and passes a
  // start distance of 10.
  if (moved.manhattanLength() >= QApplication::startDragDistance()) {
    auto* drag = new QDrag(this);
    drag->setMimeData(PreviewVideoDrag::mimeData(m_dragId));
    const QPixmap picture(pngResUrl(QStringLiteral("model/ch_online")));
    if (!picture.isNull()) drag->setPixmap(picture.scaledToHeight(kDragPictureHeight));
    drag->setHotSpot(kDragHotSpot);
    // Blocks in its own event loop until the drag ends, so the target's dropEvent runs before this
    // returns.
    drag->exec(Qt::MoveAction);
  }
  event->accept();
}

void PreviewVideoFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(PreviewVideoDrag::kFormat))) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    // Channels and groups from the trees go on to the grid.
    event->ignore();
  }
}

void PreviewVideoFrame::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasFormat(QLatin1String(PreviewVideoDrag::kFormat))) {
    event->ignore();
    return;
  }
  dropCell(event->mimeData(), event->source());
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

bool PreviewVideoFrame::dropCell(const QMimeData* data, QObject* dragSource) {
  PreviewVideoFrame* source = PreviewVideoDrag::resolve(data);
  // The drag's source object is null when it comes from another program. Ids start at 1 in every
  // process, so a foreign id could match a live frame here; comparing the source refuses it.
  if (!source || source == this || dragSource != source) return false;
  emit switchVideoFrame(source, this);
  return true;
}

void PreviewVideoFrame::startCapture() {
  runWithRight(&QVUserRightApi::isPermissionChannelCapture, &PreviewVideo::capture);
}

void PreviewVideoFrame::startOrStopRecord() {
  runWithRight(&QVUserRightApi::isPermissionChannelRecord, &PreviewVideo::record);
}

// Runs the action only if the current user holds the right for the video's channel. A cell that is
// not playing returns silently, while a missing rights service counts as no right and shows the
// notice.
void PreviewVideoFrame::runWithRight(bool (QVUserRightApi::*right)(qvChannelData*) const,
                                     void (PreviewVideo::*action)()) {
  if (!m_pVideo->isPlaying()) return;
  QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  if (rights && (rights->*right)(m_pVideo->channel())) {
    (m_pVideo->*action)();
  } else {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNoRight));
  }
}

void PreviewVideoFrame::openSoundSwitchVideo(bool on) {
  if (!m_pVideo->channel() || !m_pVideo->isPlaying()) return;
  // Mutes or unmutes without changing whether sound is wanted, unlike openOrCloseSound below,
  // which sets both.
  on ? m_pVideo->openSoundSwitchVideo() : m_pVideo->closeSoundSwitchVideo();
}

void PreviewVideoFrame::openOrCloseSound(bool on) { m_pVideo->setSound(on); }

void PreviewVideoFrame::setVolume(int volume) {
  if (m_pVideo->isPlaying()) m_pVideo->setVolumeResp(volume);
}

void PreviewVideoFrame::switchDispalyScale(int kind) {
  if (m_pVideo && m_pVideo->isPlaying()) m_pVideo->swtichDisplayScale(kind);
}
