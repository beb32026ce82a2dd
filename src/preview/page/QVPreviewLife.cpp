// The live-view page at work: clicks and double clicks on the tree and the
// channel list, opening and stopping, the reaction to a new selected cell,
// the automatic opening of the device-login device, leaving and showing the
// page, and its saved status.
#include <QListWidgetItem>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/VideoControlBarManager.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "preview/page/QVPreview.h"
#include "ui_QVPreview.h"

namespace {

// The channel state at which openPreviewForDevLogin lets a digital channel start the opening; in
// any other state the call does nothing.
constexpr int kChannelOnline = 2;

// The service may be absent, so callers test the pointer before they use it.
QVGroupTreeLookupApi* treeLookup() { return Model_ServiceLocator::service<QVGroupTreeLookupApi>(); }

}  // namespace

// Null without a grid, without a selected cell, or when the selected cell holds no channel, so
// callers need just one test.
qvChannelData* QVPreview::selectedChannel() const {
  PreviewVideoFrame* frame = m_pVideoScreen ? m_pVideoScreen->selectedVideo() : nullptr;
  return frame ? frame->channel() : nullptr;
}

// The row of the list serves as the key into m_channels, so both must keep the same numbering.
// Without a login device or an item the result is null.
qvChannelData* QVPreview::listChannel(QListWidgetItem* item) const {
  DeviceIteminfo* dev = loginDevice();
  if (!dev || !item) return nullptr;
  return dev->m_channels.value(ui->m_pListCh->row(item));
}

// ---- Selection and double clicks ------------------------------------------------

void QVPreview::selectChannelCell(qvChannelData* ch) {
  // The cell map is not limited to this page's grid: the cell found may belong to another screen,
  // which is why its own screen is fetched as well.
  PreviewVideo* cell = PreviewMap::getPreviewVideo(ch);
  QVVideoScreen* other = cell ? cell->screen() : nullptr;
  // A channel without a cell clears the selection. Otherwise sound, light and volume would go on
  // acting on the cell selected before.
  if (!cell || !cell->frame()) {
    m_pVideoScreen->setSelectedVideo(nullptr);
    m_pVideoScreen->controlBarManager()->hideControlBar();
    return;
  }
  // When the channel is shown on another screen, the selection moves there and is cleared here, so
  // the channel picked last is not confused with an older selection on this page.
  if (other && other != m_pVideoScreen) {
    m_pVideoScreen->setSelectedVideo(nullptr);
    other->setSelectedVideo(cell->frame());
    other->controlBarManager()->hideControlBar();
    m_pVideoScreen->controlBarManager()->hideControlBar();
    return;
  }
  m_pVideoScreen->setSelectedVideo(cell->frame());
  m_pVideoScreen->controlBarManager()->hideControlBar();
}

void QVPreview::syncCurrentVideo(QModelIndex index) {
  QVGroupTreeLookupApi* tree = treeLookup();
  // The view hands over indexes of the proxy model, while the lookup works on the source model, so
  // the index is mapped first.
  const QModelIndex source = m_pTreeProxy ? m_pTreeProxy->mapToSource(index) : QModelIndex();
  qvItemData* node = tree ? tree->objectPointFromIndex(source) : nullptr;
  // The type is checked before the static_cast below; a group or another kind of node must never
  // be treated as a channel. Such a node clears the selection.
  if (!node || tree->objectTypeFromIndex(source) != qvItemData::ChannelItem) {
    m_pVideoScreen->setSelectedVideo(nullptr);
    return;
  }
  selectChannelCell(static_cast<qvChannelData*>(node));
}

// An item that yields no channel leaves the selection as it is, unlike syncCurrentVideo, which
// clears it.
void QVPreview::OnChListItemClick(QListWidgetItem* item) {
  if (qvChannelData* ch = listChannel(item)) selectChannelCell(ch);
}

// A channel that has a cell already is maximised or restored, else it is opened. The tree passes
// false, so a stopped cell is toggled too; the channel list passes true, so a stopped cell falls
// through to openChannel and is started again.
void QVPreview::openOrMaximise(qvChannelData* ch, bool onlyWhenPlaying) {
  PreviewVideo* cell = PreviewMap::getPreviewVideo(ch);
  if (cell && (!onlyWhenPlaying || cell->isPlaying())) {
    QVVideoScreen* grid = cell->screen() ? cell->screen() : m_pVideoScreen;
    grid->controlBarManager()->hideControlBar();
    grid->maxmizeOrRestoreVideo(false);
    return;
  }
  m_pVideoScreen->openChannel(ch);
  // The map is asked again because the answer from before the opening is out of date. The controls
  // are refreshed only if the channel has a cell now.
  if (PreviewMap::getPreviewVideo(ch)) doCurVideoStatusChanged(m_pVideoScreen->selectedVideo());
}

void QVPreview::OnTreeItemDbClick(QModelIndex index) {
  QVGroupTreeLookupApi* tree = treeLookup();
  const QModelIndex source = m_pTreeProxy ? m_pTreeProxy->mapToSource(index) : QModelIndex();
  if (!tree || tree->objectTypeFromIndex(source) != qvItemData::ChannelItem) return;
  if (auto* ch = static_cast<qvChannelData*>(tree->objectPointFromIndex(source))) openOrMaximise(ch, false);
}

void QVPreview::OnChListItemDbClick(QListWidgetItem* item) {
  if (qvChannelData* ch = listChannel(item)) openOrMaximise(ch, true);
}

// ---- Open and stop -----------------------------------------------------------------

void QVPreview::doOpenAllClicked() {
  if (deviceLogin()) {
    m_pVideoScreen->openDevAllPreview(false);
  } else {
    m_pVideoScreen->openAllPreview();
  }
}

void QVPreview::stopAllClicked() {
  // The tour ends first, so that it cannot switch to its next view while the cells are being
  // stopped. doStopAllClicked makes no such call itself.
  stopTour();
  doStopAllClicked();
}

void QVPreview::doStopAllClicked() {
  m_pVideoScreen->stopAllPreview();
  setSoundButtonOff();
}

void QVPreview::openAllChannel() {
  QVGroupTreeLookupApi* tree = treeLookup();
  if (!tree || !m_pTreeProxy) return;
  const QModelIndex source = m_pTreeProxy->mapToSource(ui->m_pGroupTree->currentIndex());
  // Only a group row opens anything; the type test also guards the meaning of the node pointer
  // handed to the grid.
  if (tree->objectTypeFromIndex(source) == qvItemData::GroupItem)
    m_pVideoScreen->openGroupRequest(tree->objectPointFromIndex(source));
}

void QVPreview::closeAllChannel() {
  bool isGroup = false;
  const QList<qvChannelData*> channels = currentGroupChannels(isGroup);
  // An empty group still passes this test and reaches the clean-up below; a selection that is no
  // group changes nothing.
  if (!isGroup) return;
  for (qvChannelData* ch : channels) {
    PreviewVideo* cell = PreviewMap::getPreviewVideo(ch);
    if (cell && cell->frame()) cell->frame()->stopPreview();
  }
  m_pVideoScreen->controlBarManager()->hideControlBar();
  // Channels outside the group may still be playing, so the sound controls are reset only when the
  // whole grid has stopped.
  if (m_pVideoScreen->isAllPreviewStop()) setSoundButtonOff();
}

// ---- The selected cell -------------------------------------------------------------

void QVPreview::doCurVideoStatusChanged(PreviewVideoFrame* frame) {
  // Brings sound, light and PTZ controls in line with the given cell. A null frame and a frame
  // without a channel both take the path at the end.
  qvChannelData* ch = frame ? frame->channel() : nullptr;
  if (ch) {
    ui->m_pBtnVolume->setEnabled(true);
    // The panel comes back only if the operator had it open: doSoundButtonClicked records that
    // choice in m_bVolumeShown.
    if (ui->m_volWid->isHidden() && m_bVolumeShown) ui->m_volWid->show();
    PreviewVideo* cell = frame->video();
    // A cell whose sound is on already (restored with the grid at start-up)
    // shows it on the button and in the panel.
    if (cell && cell->isSoundWanted() && !ui->m_volWid->soundOn()) {
      ui->m_volWid->setBtnStatus(true);
      ui->m_pBtnVolume->setBorderImage(pngResUrl(QStringLiteral("preview/sound")), 3, 48, 6, 0);
    }
    // Comes after the restored sound has been taken over, so the panel's switch is up to date
    // here. The page's volume is sent along, because the cell may have had another one.
    if (ui->m_volWid->soundOn() && cell && cell->isPlaying()) {
      frame->openOrCloseSound(true);
      cell->setVolumeResp(m_nVolume);
    }
    DeviceIteminfo* dev = ch->getDevice();
    QVDevParamWrap* caps = dev ? dev->m_paramWrap : nullptr;
    // The light buttons need device login and a device that supports them for this channel. Once
    // shown, they are filled by a query, since their old state belongs to the channel selected
    // before.
    if (deviceLogin() && caps && caps->isSupportLightSetting(ch->m_no)) {
      showLightButtons(true);
      OnSelVideoQueryParam();
    } else {
      showLightButtons(false);
    }
    // Without a device or its capabilities the PTZ panel is disabled, not left in the state of the
    // previous channel.
    ui->m_pPtzControl->setEnabled(caps && caps->isSupportPTZCtrForCh(ch->m_no));
    return;
  }
  ui->m_pBtnVolume->setEnabled(false);
  showLightButtons(false);
  // With a null frame the volume and the sound switch are kept; they are reset only for an empty
  // cell in a grid where nothing plays any more.
  if (frame && m_pVideoScreen->isAllPreviewStop()) setSoundButtonOff();
  ui->m_volWid->hide();
}

// ---- Automatic opening in device login ---------------------------------------------

void QVPreview::openPreviewForDevLogin(int ch) {
  QWidget* top = window();
  // Returning before m_bDevChOpened is set keeps the automatic opening available for a later call,
  // when the window is visible.
  if (!top || !top->isVisible()) return;
  DeviceIteminfo* dev = loginDevice();
  // -1 stands for the whole device and opens it once. Any other number is a single channel and
  // does not look at m_bDevChOpened, so a digital channel that comes online later can still
  // trigger an opening.
  if (ch == -1) {
    if (!m_bDevChOpened) {
      m_pVideoScreen->openDevAllPreview(true);
      m_bDevChOpened = true;
    }
    return;
  }
  QVDevParamWrap* caps = dev ? dev->m_paramWrap : nullptr;
  if (caps && caps->isDigtalChannel(quint64(ch)) && dev->getChState(ch) == kChannelOnline)
    m_pVideoScreen->openDevAllPreview(true);
}

// ---- Leaving and showing the page ------------------------------------------------------

void QVPreview::openOrClosePreviewForPageChange(bool leaving) {
  for (PreviewVideoFrame* frame : m_pVideoScreen->cells()) {
    PreviewVideo* cell = frame->video();
    if (!cell || !cell->channel()) continue;
    // Only playing cells are paused and marked. A cell that was stopped before the page was left
    // carries no mark from here, so it is not started on return.
    if (leaving && cell->isPlaying()) {
      cell->pausePlayer();
      cell->setPagePaused(true);
    } else if (!leaving && cell->pagePaused()) {
      // Only showing the page restarts its paused cells: a second leave
      // must not start pictures on a hidden page.
      cell->startPreview();
    }
  }
}

void QVPreview::openOrCloseSoundForPageChange(bool leaving) {
  PreviewVideoFrame* frame = m_pVideoScreen->selectedVideo();
  // The panel's switch is only read here, so it still tells on return whether the sound was on
  // before leaving.
  if (!frame || !frame->channel() || !ui->m_volWid->soundOn()) return;
  frame->openOrCloseSound(!leaving);
}

// ---- Status ---------------------------------------------------------------------------

void QVPreview::getLastStatus(MainViewStatus& status) {
  status.screenIndex = m_nCurLayoutIndex;
  m_pVideoScreen->getLastStatus(status);
}

void QVPreview::restoreLastStatus(MainViewStatus& status) {
  // The layout comes first, so that the grid restores its cells into the arrangement they were
  // saved with.
  switchScreenLayout(status.screenIndex);
  m_pVideoScreen->restoreLayoutStatus(status);
}
