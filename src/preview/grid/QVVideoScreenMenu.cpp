// The grid's context menu for the selected cell and the thin commands it
// (and the page's toolbar) runs on that cell.
#include <QMenu>
#include <QMouseEvent>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/VideoControlBarManager.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/GridMenuPlan.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "widgets/controls/QVWidgetAction.h"

namespace {
// The values index both the picture array in createMenu and m_menuActions, so a new entry needs
// its picture at the same position. FullScreen has to stay last because the building loop ends
// with it.
enum MenuEntry { Stop, Snapshot, Record, Talk, Fisheye, Colour, PreviousPage, NextPage, FullScreen };
const QSize kActionSize(240, 40);

QIcon skinIcon(const QString& name) { return QIcon(pngResUrl(name)); }

// The initial text of each entry, by literal id.
QString entryText(int entry) {
  switch (entry) {
    case Stop:
      return coreText(271);
    case Snapshot:
      return coreText(30);
    case Record:
      return coreText(207);
    case Talk:
      return coreText(280);
    case Fisheye:
      return coreText(88);
    case Colour:
      return coreText(311);
    case PreviousPage:
      return coreText(118);
    case NextPage:
      return coreText(150);
    // FullScreen is the entry that lands here; an enumerator added without its own case would show
    // this text as well.
    default:
      return coreText(99);
  }
}
// The texts the press handler switches between, by literal id.
QString stateText(int id) {
  switch (id) {
    case 272:
      return coreText(272);
    case 273:
      return coreText(273);
    case 266:
      return coreText(266);
    case 205:
      return coreText(205);
    case 99:
      return coreText(99);
    // An id that planGridMenu returns and that has no case above shows text 263, so a new state
    // text needs a case here.
    default:
      return coreText(263);
  }
}
}  // namespace

// Has to run before the first right click, because mousePressEvent pops up m_pMenu and reads
// m_menuActions by position. Actions are appended in enum order, which makes at(Record) and the
// like valid.
void QVVideoScreen::createMenu() {
  m_pMenu = new QMenu(this);
  const char* const pictures[] = {"preview/action_stop",         "preview/action_snap",     "preview/action_record",
                                  "preview/action_talk",         "preview/action_fisheye",  "preview/action_color",
                                  "preview/action_previouspage", "preview/action_nextpage", "preview/action_fullscreen"};
  for (int i = Stop; i <= FullScreen; ++i) {
    auto* action = new QVWidgetAction(m_pMenu);
    action->setActionSize(kActionSize);
    action->setIcon(skinIcon(QLatin1String(pictures[i])));
    action->setText(entryText(i));
    m_menuActions.append(action);
    // The separator goes in before the action, so the menu falls into three groups: entries 0 to 5
    // for the cell, 6 and 7 for paging, and 8 for full screen.
    if (i == PreviousPage || i == FullScreen) m_pMenu->addSeparator();
    m_pMenu->addAction(action);
  }
  // The stop runs after the trigger has returned: it may free what the
  // menu's caller still uses.
  connect(m_menuActions.at(Stop), &QAction::triggered, this, &QVVideoScreen::stopCurPreview, Qt::QueuedConnection);
  connect(m_menuActions.at(Snapshot), &QAction::triggered, this, &QVVideoScreen::startCapture);
  connect(m_menuActions.at(Record), &QAction::triggered, this, &QVVideoScreen::startOrStopRecord);
  connect(m_menuActions.at(Talk), &QAction::triggered, this, &QVVideoScreen::OpenOrCloseTalk);
  connect(m_menuActions.at(Fisheye), &QAction::triggered, this, &QVVideoScreen::OpenFisheyeMode);
  connect(m_menuActions.at(Colour), &QAction::triggered, this, &QVVideoScreen::lightAndRGBSetting);
  connect(m_menuActions.at(PreviousPage), &QAction::triggered, this, &QVVideoScreen::lastScreenPage);
  connect(m_menuActions.at(NextPage), &QAction::triggered, this, &QVVideoScreen::nextScreenPage);
  connect(m_menuActions.at(FullScreen), &QAction::triggered, this, &QVVideoScreen::dofullOrRestoreScreen);
}

// Gathers the facts about the selected cell, lets planGridMenu decide, and copies its answer onto
// the actions. The press itself does not change the selection, so the menu applies to the cell
// that was selected when the event arrived.
void QVVideoScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    event->ignore();
    return;
  }
  // With no selected cell, or one without a channel, only fullScreen is filled in and the other
  // fields keep their defaults for the plan to judge.
  GridMenuCell cell;
  cell.fullScreen = m_bFullScreen;
  qvChannelData* ch = m_pSelected ? m_pSelected->channel() : nullptr;
  if (ch) {
    cell.hasChannel = true;
    const PreviewVideo* live = PreviewMap::getPreviewVideo(ch);
    cell.liveFound = live != nullptr;
    // A cell can hold a channel that has no running video, so live is tested before its state is
    // read.
    cell.recording = live && live->isRecording();
    cell.talking = live && live->isTalking();
    // This is a static counter of PreviewVideo, not a property of the selected cell.
    cell.openTalks = PreviewVideo::m_nOpenTalk;
    cell.previewStatus = ch->m_previewStatus;
    if (const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi()) {
      cell.captureRight = rights->isPermissionChannelCapture(ch);
      cell.recordRight = rights->isPermissionChannelRecord(ch);
    }
    const DeviceIteminfo* device = ch->getDevice();
    const QVDevParamWrap* caps = device ? device->m_paramWrap : nullptr;
    cell.deviceTalk = caps && caps->isSupportDevTalk();
    cell.fisheye = caps && caps->isSupportFisheye(ch->m_no);
    // A channel without a device passes type 0 here, together with no talk and no fisheye support.
    cell.vendorType = device ? device->m_factoryType : 0;
  }
  const GridMenuEntries entries = planGridMenu(cell);
  if (!entries.show) {
    event->ignore();
    return;
  }
  // Previous and next page are not touched below; their actions keep the state they already have.
  m_menuActions.at(Stop)->setEnabled(entries.stop);
  m_menuActions.at(Snapshot)->setEnabled(entries.snapshot);
  QVWidgetAction* record = m_menuActions.at(Record);
  record->setEnabled(entries.record);
  record->setText(stateText(entries.recordText));
  record->setIcon(skinIcon(entries.recordPicture));
  QVWidgetAction* talk = m_menuActions.at(Talk);
  talk->setVisible(entries.talkVisible);
  talk->setEnabled(entries.talk);
  talk->setText(stateText(entries.talkText));
  talk->setIcon(skinIcon(entries.talkPicture));
  m_menuActions.at(Fisheye)->setVisible(entries.fisheyeVisible);
  m_menuActions.at(Fisheye)->setEnabled(entries.fisheye);
  m_menuActions.at(Colour)->setEnabled(entries.colour);
  m_menuActions.at(FullScreen)->setText(stateText(entries.fullScreenText));
  // The fractional position is rounded to whole pixels: (10.6, 20.4) becomes (11, 20), and the
  // menu is asked to open at (13, 22) in grid terms. popup returns at once, so the chosen action
  // runs later from the event loop.
  const QPoint at(qRound(event->localPos().x()), qRound(event->localPos().y()));
  m_pMenu->popup(mapToGlobal(at) + QPoint(2, 2));
  event->ignore();
}

// Runs through a queued connection, so the selection may have changed or gone since the click;
// hence the test here. The signal comes last so that receivers look at the cell after the stop.
void QVVideoScreen::stopCurPreview() {
  if (!m_pSelected) return;
  m_pSelected->stopPreview();
  hideControlBar();
  emit curVideoStatusChanged(m_pSelected);
}

void QVVideoScreen::startCapture() {
  if (m_pSelected) m_pSelected->startCapture();
}

// The toggle comes first, because the control bar and the signal's receivers are to be refreshed
// after it, not before.
void QVVideoScreen::startOrStopRecord() {
  if (!m_pSelected) return;
  m_pSelected->startOrStopRecord();
  m_pCtrlBarMng->updateButtonStatus();
  emit curVideoStatusChanged(m_pSelected);
}

// Two tests are needed: there may be no selected cell, and a selected cell may have no video.
void QVVideoScreen::OpenOrCloseTalk() {
  if (m_pSelected && m_pSelected->video()) m_pSelected->video()->openTalk();
}

void QVVideoScreen::OpenFisheyeMode() {
  if (m_pSelected && m_pSelected->video()) m_pSelected->video()->openFisheye();
}

void QVVideoScreen::lightAndRGBSetting() {
  if (m_pSelected && m_pSelected->video()) m_pSelected->video()->openLightAndRGBSetting();
}

// Covers cells on other pages too, since m_videos holds the whole grid and not just the shown
// page; empty cells are skipped.
void QVVideoScreen::OnSwitchVideoScale(int index) {
  for (PreviewVideoFrame* frame : qAsConst(m_videos)) {
    if (frame->channel()) frame->switchDispalyScale(index);
  }
}
