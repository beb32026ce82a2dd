// The page's commands that hand recordings on to other windows: the clip
// command (clip mode of the time line, then the marked span of each window
// downloaded by time), the download command (the current window's record
// files downloaded by file) and, in the fisheye edition, the fisheye command
// (the current window's channel and records played in the fisheye window in
// place of the grid).
#include <QDate>
#include <QDateTime>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "playback/bar/PlaybackToolButtons.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "playback/fisheye/Widget_Playback_Fisheye.h"
#include "playback/grid/Widget_Playback_Videos.h"
#include "playback/page/Widget_Playback.h"
#include "playback/records/QVDownload_Cut.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playback/window/Widget_Playback_Video.h"
#include "settings/QVAppSettings.h"
#include "ui_Widget_Playback.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

constexpr int kTextSaveClip = 224;
constexpr int kTextDownloadTitle = 72;
constexpr int kTextNoFilesToDownload = 824;
constexpr int kTextNotThisDevice = 1147;
constexpr int kTextClipOtherBackEnd = 1170;
constexpr int kTextClipEmptySpan = 1179;

// A marked span without an end, or whose ends meet, holds no recording to
// cut: the time line leaves a bound empty when the drag found no time.
bool emptySpan(const QTime& start, const QTime& end) {
  return !start.isValid() || !end.isValid() || start == end;
}

// The cut of window i for the span marked between start and end on day.
QVDownload_Cut cutOf(int i, const QDate& day, const QTime& start, const QTime& end, qvChannelData* ch,
                     QList<_recfile_info_t>* files) {
  const auto at = [&day](const QTime& t) {
    return Model_ServiceLocator::getDateTime(QDateTime(day, t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  };
  return makeDownloadCut(i, at(start), at(end), ch, files);
}

}  // namespace

void Widget_Playback::connectCommands() {
  connect(ui->m_pBtnClipVideo, &QToolButton::clicked, this, &Widget_Playback::onBtnClipVideoClicked);
  connect(ui->m_pBtnDownload, &QToolButton::clicked, this, &Widget_Playback::onBtnDownloadClicked);
  connect(m_pTimeCtrl, &Widget_Playback_TimeCtrl::ResetVideoClipRequest, this,
          &Widget_Playback::resetVideoClipRespone);
  if (m_pFisheye != nullptr)
    connect(m_pVideos, &Widget_Playback_Videos::openFisheyeRequest, this, &Widget_Playback::onBtnFisheyeClicked);
}

void Widget_Playback::initFisheye() {
  QVAppSettings* settings = QVAppSettings::instance();
  if (settings == nullptr || !settings->edition(QVEditionFlag::fisheyeEdition)) {
    ui->m_pBtnFisheye->hide();
    return;
  }
  m_pFisheye = new Widget_Playback_Fisheye(nullptr, 0);
  ui->m_pVideosStackedWidget->addWidget(m_pFisheye);
  connect(ui->m_pBtnFisheye, &QToolButton::clicked, this, &Widget_Playback::onBtnFisheyeClicked);
  connect(m_pFisheye, &Widget_Playback_Fisheye::restoreRequest, this, &Widget_Playback::restoreFromFisheye);
}

void Widget_Playback::setClipButton(bool clipMode) {
  auto* button = static_cast<SSToolButton*>(ui->m_pBtnClipVideo);
  button->setToolTip(coreText(clipMode ? kTextSaveClip : kTextClip));
  button->setBorderImage(pngResUrl(QString::fromLatin1(clipMode ? "preview/SaveView" : "playback/Cut")), 3, 48, 6,
                         0);
}

void Widget_Playback::onBtnClipVideoClicked() {
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr || m_pTimeCtrl->getAllRecFilesCount(w->getWndIndex()) <= 0) return;
  if (!m_bClipVideo) {
    m_bClipVideo = true;
    setClipButton(true);
    m_pTimeCtrl->setVideoClipModel(true);
    return;
  }

  QVector<QVDownload_Cut> cuts;
  const QDate day = *m_pCalendar->getSelectDate();
  const quint8 mask = m_pTimeCtrl->GetCutCheckCount();
  const QTime start = m_pTimeCtrl->getCutStartTime();
  const QTime end = m_pTimeCtrl->getCutEndTime();
  if (m_pTimeCtrl->isSingleRow()) {
    // Any early end keeps clip mode on, so the operator can mark again.
    const int i = m_pTimeCtrl->GetCurSelWnd_();
    qvChannelData* ch = getVideoChannel(i);
    if (ch == nullptr) return;
    if (Model_ServiceLocator::getChFactoryType(ch) != 0) {
      QVNotice::show(QVNoticeType::Information, coreText(kTextClipOtherBackEnd));
      return;
    }
    if (emptySpan(start, end)) {
      QVNotice::show(QVNoticeType::Information, coreText(kTextClipEmptySpan));
      return;
    }
    cuts.append(cutOf(i, day, start, end, ch, m_pTimeCtrl->getAllRecFiles(i)));
  } else {
    for (int i = 0; i < m_videos.size(); ++i) {
      // Only rows 0 to 3 can be marked, so only windows 0 to 3 take part.
      if (m_pTimeCtrl->getAllRecFilesCount(i) <= 0 || (mask & (1u << i)) == 0) continue;
      qvChannelData* ch = getVideoChannel(i);
      if (ch == nullptr) continue;
      if (Model_ServiceLocator::getChFactoryType(ch) != 0) {
        QVNotice::show(QVNoticeType::Information, coreText(kTextClipOtherBackEnd));
        return;
      }
      if (emptySpan(start, end)) continue;
      cuts.append(cutOf(i, day, start, end, ch, m_pTimeCtrl->getAllRecFiles(i)));
    }
  }
  downloadRecordByTime(cuts);
  m_bClipVideo = false;
  setClipButton(false);
  m_pTimeCtrl->setVideoClipModel(false);
  m_pTimeCtrl->setVideoClipArgument();
}

void Widget_Playback::resetVideoClipRespone() {
  m_bClipVideo = false;
  setClipButton(false);
  m_pTimeCtrl->setVideoClipArgument();
}

void Widget_Playback::downloadRecordByTime(QVector<QVDownload_Cut>& cuts) {
  auto* body = new Widget_Playback_DownloadRecord_Cut(nullptr);
  for (QVDownload_Cut& cut : cuts) body->SetCutInfo(cut);
  if (body->cutCount() == 0) {
    delete body;
    return;
  }
  body->InitDownloadWnd();
  // The frame owns the body; both go when the dialog closes.
  Dialog_Base frame(body, coreText(kTextDownloadTitle), nullptr, true, 0);
  frame.exec();
}

void Widget_Playback::onBtnDownloadClicked() {
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  const int i = w->getWndIndex();
  if (m_pTimeCtrl->getAllRecFilesCount(i) > 0)
    downloadRecordByFile(w, m_pTimeCtrl->getAllRecFiles(i));
  else
    QVNotice::show(QVNoticeType::Information, coreText(kTextNoFilesToDownload));
}

void Widget_Playback::downloadRecordByFile(Widget_Playback_Video* w, QList<_recfile_info_t>* files) {
  auto* body = new Widget_Playback_DownloadRecord_File(nullptr);
  // The time line's own list: the dialog writes download state and progress
  // into its records.
  body->SetChannelInfo(w->getChannel(), files);
  Dialog_Base frame(body, coreText(kTextDownloadTitle), nullptr, true, 0);
  frame.exec();
}

void Widget_Playback::onBtnFisheyeClicked() {
  if (m_pFisheye == nullptr) return;
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr || w->getChannel() == nullptr) return;
  const int i = w->getWndIndex();
  if (m_pTimeCtrl->getAllRecFilesCount(i) <= 0 || !w->m_bPlaying) return;
  qvChannelData* ch = w->getChannel();
  if (Model_ServiceLocator::getChFactoryType(ch) != 0) {
    QVNotice::show(QVNoticeType::Information, coreText(kTextNotThisDevice));
    return;
  }
  for (Widget_Playback_Video* v : m_videos) v->stop();
  // The fisheye window takes the grid's place before it plays, so that its
  // picture has a shown window to draw into.
  m_pTimeCtrl->hide();
  ui->m_pLayoutLeft->hide();
  ui->m_pControlBar->hide();
  ui->m_pVideosStackedWidget->setCurrentWidget(m_pFisheye);
  m_pFisheye->SetPBChannel(ch, i);
  m_pFisheye->SetRecordFile(m_pTimeCtrl->getWndRecTime(i));
  m_pFisheye->setStartRecoedInfo(w->startBeginTime(), w->startEndTime(), w->startStreamType(),
                                 static_cast<uint>(w->startRecordType()));
}

void Widget_Playback::restoreFromFisheye() {
  ui->m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
  m_pTimeCtrl->show();
  ui->m_pControlBar->show();
  ui->m_pLayoutLeft->show();
  for (Widget_Playback_Video* v : m_videos) v->restorePlay();
}
