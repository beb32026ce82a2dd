// The grid's opening operations: channels, groups and the device-login
// device into its cells, saved views in and out, stopping all cells, the
// stream of the shown cells and the drops of the device trees.
#include <QDebug>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/cell/PreviewTexts.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/VideoControlBarManager.h"
#include "preview/grid/GridOpenPlan.h"
#include "preview/grid/QVVideoScreen.h"
#include "settings/QVSessionState.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "widgets/views/TreeDragRecords.h"

// Shared by all grids and starting at the sub stream. switchStreamType changes running cells
// without writing this value.
int QVVideoScreen::s_streamType = 1;

namespace {
constexpr int kTextChannelOffline = 164;
constexpr int kIpCamera = 4;

// Device login works on the one device of getDevForDevLogin and on s_streamType; otherwise
// channels come from the group tree and accountStreamOf picks the stream.
bool deviceLogin() { return QVSessionState::loginType() == 1; }

// Without a rights service nobody is known to have the right.
bool liveViewPermitted(qvChannelData* ch) {
  const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  return rights && rights->isPermissionChannelLiveview(ch);
}

// OfflinePlaying counts as offline too, so openChannel turns such a channel away with the offline
// notice.
bool isOffline(const qvChannelData* ch) {
  return ch->m_previewStatus == qvChannelData::Offline || ch->m_previewStatus == qvChannelData::OfflinePlaying;
}

// The maker's own devices open on the sub stream, others on the main stream.
quint64 accountStreamOf(const qvChannelData* ch) {
  const DeviceIteminfo* device = ch->getDevice();
  // The condition covers the whole test, so a channel without a device gets 0, the main stream.
  return device && device->m_factoryType == 0 ? 1 : 0;
}
}  // namespace

// Entry i stands for cell i, so channels in cells 0 and 2 of four give true, false, true, false.
// The planning functions get this list instead of the widgets.
QList<bool> QVVideoScreen::cellsInUse() const {
  QList<bool> used;
  used.reserve(m_videos.size());
  for (const PreviewVideoFrame* frame : m_videos) used.append(frame->channel() != nullptr);
  return used;
}

// The timer does not exist until restoreLayoutStatus makes it. Opening a group or dropping a
// channel stops it, or the next tick would put the saved channels back over the new ones.
void QVVideoScreen::stopRestoreTimer() {
  if (m_pRestoreTimer) m_pRestoreTimer->stop();
}

// The stream type is written to refused and offline channels as well. refused is added to, not
// reset, so the caller sets its start value; offline channels are dropped without being counted.
void QVVideoScreen::getCanPlayChs(QList<qvChannelData*>& chs, int& refused, bool bdevAuto) {
  QList<qvChannelData*> kept;
  for (qvChannelData* ch : qAsConst(chs)) {
    ch->m_streamType = quint64(s_streamType);
    switch (sortForPlay(ch->m_previewStatus, liveViewPermitted(ch), bdevAuto)) {
      case OpenSort::Playable:
        kept.append(ch);
        break;
      case OpenSort::Refused:
        ++refused;
        break;
      case OpenSort::Offline:
        break;
    }
  }
  chs = kept;
}

// Plans on plain keys and flags first, then applies the plan. Each place pairs an index into chs
// with an index into m_videos, so chs must not be reordered in between.
void QVVideoScreen::openChannels(QList<qvChannelData*> chs, int widgetNum, bool bSend) {
  QList<quintptr> keys;
  QSet<quintptr> shown;
  for (qvChannelData* ch : qAsConst(chs)) {
    keys.append(quintptr(ch));
    if (PreviewMap::getPreviewVideo(ch)) shown.insert(quintptr(ch));
  }
  const PlacementPlan plan = planChannelPlacement(keys, shown, cellsInUse());
  // New cells lie beyond the shown page (the layout pass makes the page's).
  while (m_videos.size() < plan.cellCount) createVideo(false)->hide();
  // Relies on the loop above having grown m_videos to plan.cellCount, since at() needs an existing
  // index.
  for (const ChannelPlacement& place : plan.places) m_videos.at(place.cell)->setChannel(chs.at(place.channel), true);
  updatePageInfo();
  int n = 0;
  for (const PreviewVideoFrame* frame : qAsConst(m_videos)) n += frame->channel() ? 1 : 0;
  QVVideoScreenLayoutManager* layouts = QVVideoScreenLayoutManager::instance();
  // widgetNum is the index of a layout, not a number of windows. With five occupied cells, -1
  // requests 5, while the index of a 16-window layout requests 16.
  if (widgetNum >= 0 && widgetNum < layouts->count()) n = layouts->getLayout(widgetNum)->count();
  if (bSend) emit ChangeScreenLayoutRequest(n);
}

void QVVideoScreen::openChannel(qvChannelData* ch) {
  if (!ch) return;
  // Set before the checks, so the channel's stream type changes even when it is then refused.
  ch->m_streamType = deviceLogin() ? quint64(s_streamType) : accountStreamOf(ch);
  if (!liveViewPermitted(ch)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNoRight));
    return;
  }
  if (isOffline(ch)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextChannelOffline));
    return;
  }
  if (m_videos.isEmpty()) return;
  // A selected cell takes the channel even if it already holds another one. Without a selection a
  // cell is picked from the used flags, and it becomes the selected one.
  if (m_pSelected) {
    m_pSelected->setChannel(ch, true);
  } else {
    PreviewVideoFrame* frame = m_videos.at(cellForSingleChannel(cellsInUse(), shownCount()));
    frame->setChannel(ch, true);
    setSelectedVideo(frame);
  }
  syncGroupTree();
  updatePageInfo();
}

// Callers set the stream types and remove null entries first, because each channel is dereferenced
// here. openChannels runs even when nothing is playable, so the layout request still goes out.
void QVVideoScreen::openSortedChannels(const QList<qvChannelData*>& chs) {
  QList<qvChannelData*> playable;
  QList<qvChannelData*> failed;
  int offline = 0;
  int refused = 0;
  for (qvChannelData* ch : chs) {
    switch (sortForOpening(ch->m_previewStatus, liveViewPermitted(ch))) {
      case OpenSort::Playable:
        playable.append(ch);
        break;
      case OpenSort::Offline:
        ++offline;
        failed.append(ch);
        break;
      case OpenSort::Refused:
        ++refused;
        failed.append(ch);
        break;
    }
  }
  // The name is passed on only for a single failure: one offline channel is named, while one
  // offline and one refused channel give an empty name and two counts.
  const QString name = failed.size() == 1 ? failed.first()->itemName() : QString();
  const QString text = failedChannelsNotice(offline, refused, name);
  if (!text.isEmpty()) QVNotice::show(QVNoticeType::Success, text);
  openChannels(playable, -1, true);
}

void QVVideoScreen::openGroupRequest(qvItemData* item) {
  stopRestoreTimer();
  QVGroupTreeLookupApi* tree = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  if (!item || !tree) return;
  const QList<qvChannelData*> chs = tree->getAllChannel(item);
  for (qvChannelData* ch : chs) ch->m_streamType = accountStreamOf(ch);
  openSortedChannels(chs);
}

void QVVideoScreen::openAllPreview() {
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  if (!device) return;
  // A copy, so removing null entries leaves the device's own list as it is.
  QList<qvChannelData*> chs = device->m_channels;
  chs.removeAll(nullptr);
  for (qvChannelData* ch : qAsConst(chs)) ch->m_streamType = quint64(s_streamType);
  openSortedChannels(chs);
  // value(0) gives null on an empty grid. Clearing the selection means that the next openChannel
  // looks for a cell instead of replacing the selected one.
  if (deviceLogin() && device->m_devType == kIpCamera) {
    setSelectedVideo(m_videos.value(0));
  } else {
    setSelectedVideo(nullptr);
  }
}

// Keeps channel t in cell t, unlike openAllPreview, which lets the placement plan choose. A null
// entry in the list therefore leaves its cell untouched instead of moving later channels up.
void QVVideoScreen::openDevAllPreview(bool bdevAuto) {
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  if (!device) return;
  const QList<qvChannelData*> channels = device->m_channels;
  if (channels.isEmpty() || !channels.first() || !channels.first()->getDevice()) return;
  QList<qvChannelData*> playable = channels;
  playable.removeAll(nullptr);
  int refused = 0;
  getCanPlayChs(playable, refused, bdevAuto);
  if (refused > 0) QVNotice::show(QVNoticeType::Success, coreText(kTextNoRight));
  const int n = int(device->m_channelNum);
  for (int t = 0; t < channels.size(); ++t) {
    qvChannelData* ch = channels.at(t);
    if (!ch) continue;
    // Cells are created only for the n reported channels. With n = 4, six channels listed and four
    // cells, channels 4 and 5 are skipped; with eight cells already there they go into cells 4 and
    // 5.
    if (t < n) {
      while (m_videos.size() <= t) createVideo(false)->hide();
    } else if (t >= m_videos.size()) {
      // More channels listed than the device reports: no window for these.
      qDebug() << "no window for ch:" << ch->itemName();
      continue;
    }
    qDebug() << "open video ch:" << ch->itemName();
    // A channel that did not pass the filter still gets its cell, with false as the second
    // argument.
    m_videos.at(t)->setChannel(ch, playable.contains(ch));
  }
  updatePageInfo();
  emit ChangeScreenLayoutRequest(n);
  setSelectedVideo(m_videos.value(0));
}

// Makes no cells, so the grid must already be large enough for the view: an index past the end is
// skipped, as is a channel without the right, both without a notice.
void QVVideoScreen::openChannelsForView(const QMap<qvChannelData*, qint64>& chs) {
  for (auto it = chs.cbegin(); it != chs.cend(); ++it) {
    const qint64 index = it.value();
    if (index < 0 || index >= m_videos.size() || !it.key() || !liveViewPermitted(it.key())) continue;
    m_videos.at(int(index))->setChannel(it.key(), true);
  }
}

// The key is the cell index, and an empty cell adds no key. The map is not cleared, so entries the
// caller left in it remain.
void QVVideoScreen::getOpenChAndVideoIndex(QMap<qint64, ViewChInfo>& map) {
  const int count = qMin(shownCount(), m_videos.size());
  for (int i = 0; i < count; ++i) {
    const qvChannelData* ch = m_videos.at(i)->channel();
    if (!ch) continue;
    map[i] = ViewChInfo{qint64(ch->m_ID), int(ch->m_streamType)};
  }
}

bool QVVideoScreen::isAllPreviewStop() const {
  for (const PreviewVideoFrame* frame : m_videos) {
    if (frame->channel()) return false;
  }
  return true;
}

void QVVideoScreen::stopAllPreview() {
  for (PreviewVideoFrame* frame : qAsConst(m_videos)) {
    if (!frame->channel()) continue;
    if (deviceLogin()) {
      if (frame->video()) frame->video()->videoLostForVideoScreen(true);
    } else {
      frame->stopPreview();
    }
  }
  hideControlBar();
  updatePageInfo();
}

// Covers the shown page only: with page start 4 and four windows, cells 4 to 7. value() gives null
// past the last cell, which ends a partly filled page quietly.
void QVVideoScreen::switchStreamType(int type) {
  for (int k = 0; k < shownCount(); ++k) {
    PreviewVideoFrame* frame = m_videos.value(m_nPageStart + k);
    if (frame && frame->channel()) frame->video()->setStreamType(type);
  }
}

void QVVideoScreen::hideControlBar() { m_pCtrlBarMng->hideControlBar(); }

void QVVideoScreen::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(kGroupTreeDragFormat))) {
    // Sets the move action itself and then calls accept, so the result does not depend on the
    // action the drag source proposed.
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void QVVideoScreen::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(kGroupTreeDragFormat))) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// The payload depends on the login: for device login the text is a position in the device's
// channel list, otherwise the data yields a group tree index. The drop is accepted before the
// payload is checked, so a bad one opens nothing but still counts as taken.
void QVVideoScreen::dropEvent(QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (!mime->hasFormat(QLatin1String(kGroupTreeDragFormat))) {
    event->ignore();
    return;
  }
  stopRestoreTimer();
  event->setDropAction(Qt::MoveAction);
  event->accept();
  if (deviceLogin()) {
    DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    if (!device) return;
    // toInt also returns 0 for text that is no number; ok tells that apart from a real position 0.
    bool ok = false;
    const int position = mime->text().toInt(&ok);
    if (!ok || position < 0 || position >= device->m_channels.size()) return;
    openDroppedChannel(device->m_channels.at(position), event->pos());
    return;
  }
  QVGroupTreeLookupApi* tree = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  const QModelIndex index = groupTreeDragIndex(mime);
  if (!tree || !index.isValid()) return;
  const int type = tree->objectTypeFromIndex(index);
  qvItemData* node = tree->objectPointFromIndex(index);
  if (type == qvItemData::GroupItem) {
    openGroupRequest(node);
    setSelectedVideo(nullptr);
  } else if (type == qvItemData::ChannelItem) {
    auto* ch = dynamic_cast<qvChannelData*>(node);
    if (ch && ch->getDevice()) openDroppedChannel(ch, event->pos());
  }
}

// Selects the cell under the pointer first, because openChannel puts the channel into the selected
// cell. A drop that hits no cell leaves the selection as it was.
void QVVideoScreen::openDroppedChannel(qvChannelData* ch, const QPoint& pos) {
  if (!ch) return;
  for (PreviewVideoFrame* frame : qAsConst(m_videos)) {
    // mapFrom turns the grid position into one inside the cell: for a cell at (400, 0), a drop at
    // (450, 30) becomes (50, 30). Hidden cells are left out because they keep a geometry that can
    // overlap the shown ones.
    if (frame->isVisible() && frame->rect().contains(frame->mapFrom(this, pos))) {
      setSelectedVideo(frame);
      break;
    }
  }
  openChannel(ch);
  // Sent even when openChannel refused the channel, so the frame can be null if nothing was
  // selected.
  emit curVideoStatusChanged(m_pSelected);
}
