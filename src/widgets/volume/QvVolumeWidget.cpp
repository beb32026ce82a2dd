/*
 * Connects the button and slider to the volume state and passes its effects on as signals. User
 * actions go through the state, which decides what is emitted; setBtnStatus() and Reset() write
 * the state directly and emit nothing. Whoever changes the state must call showIcon() afterwards,
 * as the icon does not follow by itself.
 */
#include "widgets/volume/QvVolumeWidget.h"

#include <QIcon>
#include <QSignalBlocker>

#include "core/services/QVResourcePaths.h"
#include "ui_QvVolumeWidget.h"

namespace {

constexpr int kStartVolume = 25;

}  // namespace

QvVolumeWidget::QvVolumeWidget(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui_QvVolumeWidget>()) {
  m_ui->setupUi(this);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowOpacity(0.7);
  showIcon();
  m_ui->m_sldVolume->setRange(0, 100);
  // Set before the slots are connected, so the starting value does not switch sound on.
  m_ui->m_sldVolume->setValue(kStartVolume);
  m_ui->m_LabValue->setText(QString::number(kStartVolume));
  connect(m_ui->m_btnSound, &QToolButton::clicked, this, &QvVolumeWidget::openOrCloseSound);
  connect(m_ui->m_sldVolume, &QSlider::valueChanged, this, &QvVolumeWidget::valueChangedResp);
}

QvVolumeWidget::~QvVolumeWidget() = default;

void QvVolumeWidget::showIcon() {
  m_iconName = m_state.soundOn() ? QStringLiteral("preview/soundOn") : QStringLiteral("preview/soundOff");
  m_ui->m_btnSound->setIcon(QIcon(pngResUrl(m_iconName)));
}

void QvVolumeWidget::setBtnStatus(bool on) {
  m_state.set(on);
  showIcon();
}

void QvVolumeWidget::Reset() {
  m_state.set(false);
  showIcon();
  {
    // Unblocked, a change to 25 would reach valueChangedResp() and switch the sound straight back
    // on. The label is therefore set by hand below.
    const QSignalBlocker quiet(m_ui->m_sldVolume);
    m_ui->m_sldVolume->setValue(kStartVolume);
  }
  m_ui->m_LabValue->setText(QString::number(kStartVolume));
}

void QvVolumeWidget::openOrCloseSound() {
  const QVVolumeState::Effects effects = m_state.button();
  showIcon();
  if (effects.soundSwitched) emit SoundControlReq(*effects.soundSwitched);
}

void QvVolumeWidget::valueChangedResp(int value) {
  m_ui->m_LabValue->setText(QString::number(value));
  const QVVolumeState::Effects effects = m_state.slider(value);
  // From sound off, a move to 30 emits SoundControlReq(true), then setVolumeReq(30); a further
  // move to 40 emits only the volume.
  if (effects.soundSwitched) {
    showIcon();
    emit SoundControlReq(*effects.soundSwitched);
  }
  if (effects.volume) emit setVolumeReq(*effects.volume);
}
