/*
 * Lines up three buttons at the right of a frame and turns their clicks into calls on one live
 * view. The bar stores neither the channel nor the recording state but asks the view each time, so
 * a view that changes its channel needs no new bar. Only clicks are connected here: after a change
 * of channel, rights or recording from elsewhere, updateButtonStatus must be called to bring the
 * buttons up to date.
 */
#include "liveparts/QVVideoControlBar.h"

#include <QHBoxLayout>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "liveparts/QVPreviewVideoForEmap.h"
#include "widgets/SSToolButton.h"

namespace {

constexpr int kTextNoRight = 183;

// The right is passed as a member pointer, so that enabling a button and checking its click share
// one test. Without a rights service the answer is false, which leaves capture and record
// disabled.
bool channelRight(bool (QVUserRightApi::*right)(qvChannelData*) const, qvChannelData* channel) {
  const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  return rights && (rights->*right)(channel);
}

SSToolButton* barButton(QWidget* parent, const QString& toolTip, const QString& strip, int kind) {
  auto* button = new SSToolButton(parent);
  button->setObjectName(QStringLiteral("previewCtrBtn"));
  button->setIconSize(QSize(20, 20));
  button->setToolTip(toolTip);
  button->setBorderImage(pngResUrl(strip), 3, 32, kind, 0);
  return button;
}

}  // namespace

// view must not be null: the closing updateButtonStatus already reads its channel and recording
// state.
QVVideoControlBar::QVVideoControlBar(QVPreviewVideoForEmap* view, QWidget* parent)
    : QFrame(parent),
      m_view(view),
      m_captureBtn(barButton(this, coreText(30), QStringLiteral("preview/CtrBar_snap"), 6)),
      m_recordBtn(barButton(this, coreText(207), QStringLiteral("preview/CtrBar_record"), 6)),
      m_zoomBtn(barButton(this, coreText(318), QStringLiteral("preview/CtrBar_zoom"), 7)) {
  setObjectName(QStringLiteral("EMappreviewBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 40, 0);
  row->setSpacing(6);
  row->addStretch();
  row->addWidget(m_captureBtn);
  row->addWidget(m_recordBtn);
  row->addWidget(m_zoomBtn);
  connect(m_captureBtn, &SSToolButton::clicked, this, &QVVideoControlBar::doStartCapture);
  connect(m_recordBtn, &SSToolButton::clicked, this, &QVVideoControlBar::doStartOrStopRecord);
  connect(m_zoomBtn, &SSToolButton::clicked, this, &QVVideoControlBar::doSwitchMagnifierMode);
  updateButtonStatus();
}

void QVVideoControlBar::updateButtonStatus() {
  // The zoom button is left out: it hangs on no right, and its slot tests only that there is a
  // channel.
  qvChannelData* channel = m_view->channel();
  m_captureBtn->setEnabled(channelRight(&QVUserRightApi::isPermissionChannelCapture, channel));
  m_recordBtn->setEnabled(channelRight(&QVUserRightApi::isPermissionChannelRecord, channel));
  skinRecordButton();
}

void QVVideoControlBar::skinRecordButton() {
  const QString strip = m_view->isRecording() ? QStringLiteral("playback/Controlbar_recording")
                                              : QStringLiteral("playback/Controlbar_record");
  m_recordBtn->setBorderImage(pngResUrl(strip), 3, 32, 6, 0);
}

void QVVideoControlBar::doStartCapture() {
  qvChannelData* channel = m_view->channel();
  if (!channel) return;
  if (!channelRight(&QVUserRightApi::isPermissionChannelCapture, channel)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNoRight));
    return;
  }
  m_view->capture();
}

void QVVideoControlBar::doStartOrStopRecord() {
  qvChannelData* channel = m_view->channel();
  if (channel) {
    if (!channelRight(&QVUserRightApi::isPermissionChannelRecord, channel)) {
      QVNotice::show(QVNoticeType::Success, coreText(kTextNoRight));
      return;
    }
    m_view->record();
  }
  // Runs without a channel too, and reads the state back from the view after record(), so the
  // picture shows what the view reports, not what the click asked for.
  skinRecordButton();
}

void QVVideoControlBar::doSwitchMagnifierMode() {
  if (m_view->channel()) m_view->zoom();
}
