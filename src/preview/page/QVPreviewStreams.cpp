// The live-view page's stream and sound controls: the stream strip of device
// login, the stream actions of the tree and the channel list, the device's
// main-stream limit, and the volume button with its panel.
#include <QButtonGroup>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupChannelStoreApi.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/VideoControlBarManager.h"
#include "preview/grid/QVVideoScreen.h"
#include "preview/page/QVPreview.h"
#include "ui_QVPreview.h"

namespace {

// The notice of a stream type whose new value could not be stored.
QString storeFailedText(int type) {
  switch (type) {
    case 0:
      return coreText(237);
    case 1:
      return coreText(242);
    default:
      return coreText(239);
  }
}

}  // namespace

void QVPreview::setInitialStream() {
  DeviceIteminfo* dev = loginDevice();
  // Device type 4 starts with stream 0, all others with stream 1, and so does a page without a
  // login device.
  const int type = dev && dev->m_devType == 4 ? 0 : 1;
  (type == 0 ? ui->m_pBtnMainStream : ui->m_pBtnSubStream)->setChecked(true);
  m_pVideoScreen->switchStreamType(type);
  s_streamType = type;
}

void QVPreview::streamButtonClicked(int type) {
  QToolButton* buttons[] = {ui->m_pBtnMainStream, ui->m_pBtnSubStream, ui->m_pBtnMobileStream};
  // The type is used as an index without a check, so callers must pass 0 (main), 1 (sub) or 2
  // (mobile).
  buttons[type]->setChecked(true);
  m_pVideoScreen->switchStreamType(type);
  s_streamType = type;
}

void QVPreview::applyMainStreamLimit(int layoutIndex) {
  DeviceIteminfo* dev = loginDevice();
  // A device without a limit leaves the button as it is; this method does not enable it in that
  // case.
  if (!dev || !dev->m_mainStreamLimited) return;
  // Layouts without a window count (17 to 19) have 64 windows or more.
  const int windows = m_windowCounts.value(layoutIndex, 64);
  // The main stream is offered only if every window of the layout could use it. With a limit of 4,
  // a layout of 4 windows keeps the button enabled and one of 9 disables it; a layout without a
  // count needs a limit of at least 64.
  ui->m_pBtnMainStream->setEnabled(dev->m_mainStreamLimit >= windows);
}

// With a single window the main stream is allowed whatever the limit. On the way back the limit of
// the current layout applies again and the sub stream is marked, so a disabled main button does
// not stay checked.
void QVPreview::UpdateStreamBtnStatusRsp(bool bLayoutOne) {
  if (bLayoutOne) {
    ui->m_pBtnMainStream->setEnabled(true);
    ui->m_pBtnMainStream->setChecked(true);
    return;
  }
  applyMainStreamLimit(m_nCurLayoutIndex);
  ui->m_pBtnSubStream->setChecked(true);
}

qvChannelData* QVPreview::leftPanelChannel() const {
  if (deviceLogin()) {
    DeviceIteminfo* dev = loginDevice();
    const int row = ui->m_pListCh->currentRow();
    // currentRow() is -1 when no row is current, which must not be used as a channel key.
    return dev && row >= 0 ? dev->m_channels.value(row) : nullptr;
  }
  QVGroupTreeLookupApi* tree = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  if (!tree || !m_pTreeProxy) return nullptr;
  const QModelIndex source = m_pTreeProxy->mapToSource(ui->m_pGroupTree->currentIndex());
  // Guards the cast below: a group row has no stream of its own and gives null.
  if (tree->objectTypeFromIndex(source) != qvItemData::ChannelItem) return nullptr;
  return static_cast<qvChannelData*>(tree->objectPointFromIndex(source));
}

void QVPreview::changeChannelStream(qvChannelData* ch, int type) {
  // A null channel means the action was meant for whatever is current on the left panel.
  if (!ch) {
    if (type == 0 && deviceLogin()) {
      DeviceIteminfo* dev = loginDevice();
      // Tested before the channel is looked up, so at the limit the notice appears even if no
      // channel is current.
      if (dev && PreviewVideo::s_mainStreamNum == dev->m_mainStreamLimit) {
        QVNotice::show(QVNoticeType::Success, coreText(284));
        return;
      }
    }
    ch = leftPanelChannel();
    if (!ch) return;
  }
  // An unchanged type ends here, without a write to the store and without touching a running cell.
  if (ch->m_streamType == quint64(type)) return;
  // The store takes the channel object itself, so the new type has to be in it before modChannel
  // runs. The old one is kept to undo the change if storing fails.
  const quint64 old = ch->m_streamType;
  ch->m_streamType = quint64(type);
  // In device login the type is changed in memory only and no store is asked.
  if (!deviceLogin()) {
    QVGroupChannelStoreApi* store = Model_ServiceLocator::service<QVGroupChannelStoreApi>();
    if (!store || !store->modChannel(*ch)) {
      QVNotice::show(QVNoticeType::Success, storeFailedText(type));
      ch->m_streamType = old;
      return;
    }
  }
  // Done last, so a running cell changes its stream only after the value has been stored. A
  // channel without a cell just keeps the new type.
  if (PreviewVideo* cell = PreviewMap::getPreviewVideo(ch)) cell->setStreamType(type);
}

void QVPreview::mainStream(qvChannelData* ch) { changeChannelStream(ch, 0); }

void QVPreview::subStream(qvChannelData* ch) { changeChannelStream(ch, 1); }

void QVPreview::mobileStream(qvChannelData* ch) { changeChannelStream(ch, 2); }

// The flag separates two cases that both return an empty list: a group without channels (true) and
// a selection that is no group (false).
QList<qvChannelData*> QVPreview::currentGroupChannels(bool& isGroup) const {
  isGroup = false;
  QVGroupTreeLookupApi* tree = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  if (!tree || !m_pTreeProxy) return {};
  const QModelIndex source = m_pTreeProxy->mapToSource(ui->m_pGroupTree->currentIndex());
  if (tree->objectTypeFromIndex(source) != qvItemData::GroupItem) return {};
  isGroup = true;
  return tree->getAllChannel(tree->objectPointFromIndex(source));
}

void QVPreview::mainStreamAll() {
  bool isGroup = false;
  // The flag is not needed here, since a selection that is no group gives an empty list. Channels
  // are stored one by one, so a failure shows its notice and the rest still follow.
  for (qvChannelData* ch : currentGroupChannels(isGroup)) mainStream(ch);
}

void QVPreview::subStreamAll() {
  bool isGroup = false;
  for (qvChannelData* ch : currentGroupChannels(isGroup)) subStream(ch);
}

// ---- Sound ---------------------------------------------------------------------------

void QVPreview::doSoundButtonClicked() {
  m_pVideoScreen->controlBarManager()->hideControlBar();
  PreviewVideoFrame* frame = m_pVideoScreen->selectedVideo();
  // The panel opens only for a playing picture; an empty or stopped cell ignores the click.
  if (!frame || !frame->channel() || !frame->video() || !frame->video()->isPlaying()) return;
  QvVolumeWidget* volume = ui->m_volWid;
  const bool show = volume->isHidden();
  volume->setVisible(show);
  // Remembered for doCurVideoStatusChanged, which shows the panel again after it was hidden for an
  // empty cell.
  m_bVolumeShown = show;
}

void QVPreview::setSoundResp(bool bOpen) {
  PreviewVideoFrame* frame = m_pVideoScreen->selectedVideo();
  // Without a channel the button picture stays too, so it does not show a sound state that no cell
  // has.
  if (!frame || !frame->channel()) return;
  frame->openOrCloseSound(bOpen);
  if (bOpen) {
    ui->m_pBtnVolume->setBorderImage(pngResUrl(QStringLiteral("preview/sound")), 3, 48, 6, 0);
    if (frame->video() && frame->video()->isPlaying()) frame->video()->setVolumeResp(m_nVolume);
  } else {
    ui->m_pBtnVolume->setBorderImage(pngResUrl(QStringLiteral("preview/sound_off")), 3, 48, 6, 0);
  }
}

void QVPreview::setVolumeResp(int value) {
  // Stored before the cell is checked: a value of 60 set while an empty cell is selected is used
  // for the next playing cell that has its sound on.
  m_nVolume = value;
  PreviewVideoFrame* frame = m_pVideoScreen->selectedVideo();
  if (frame && frame->channel()) frame->setVolume(value);
}

// Puts the sound controls into their starting state. The button stays disabled until
// doCurVideoStatusChanged meets a cell with a channel.
void QVPreview::setSoundButtonOff() {
  ui->m_pBtnVolume->setBorderImage(pngResUrl(QStringLiteral("preview/sound_off")), 3, 48, 6, 0);
  ui->m_pBtnVolume->setEnabled(false);
  ui->m_volWid->Reset();
  // Set after Reset(), so the page ends at 25 whatever the panel does during its reset.
  m_nVolume = 25;
  // m_bVolumeShown is left alone, so a panel that was open returns with the next cell that has a
  // channel.
  ui->m_volWid->hide();
}
