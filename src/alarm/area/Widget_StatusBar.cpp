/*
 * Keeps the button states of the alarm bar and turns clicks into signals, leaving the layout work
 * to whoever is connected. createButtons builds and wires the buttons and passes the sound and
 * pop-up switches to the distributor, then createLayout arranges them. Collapsing goes through
 * setHide, the one place that writes m_bHide after construction. m_bMax, set from outside, blocks
 * automatic hiding and keeps the alarm and event buttons from changing the collapsed state.
 */
#include "alarm/area/Widget_StatusBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QToolButton>

#include "alarm/distribution/DevMsgDistributor.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "widgets/SSToolButton.h"

namespace {

constexpr int kBarHeight = 30;
constexpr int kPushHeight = 25;
constexpr int kPushMinWidth = 75;
constexpr int kIconPx = 20;

QIcon picture(const char* name) { return QIcon(pngResUrl(QString::fromLatin1(name))); }

// Stores the value under the item's own key; without a settings store the click still takes effect
// but nothing is kept.
void writeSetting(const QVAppSettingItem<bool>& item, bool on) {
  if (QVSettingsStore* store = QVAppSettingItemBase::settings()) store->setValue(item.key(), on);
}

// The distributor holds the switches the alarm list reads.
DevMsgDistributor* distributor() { return Model_ServiceLocator::service<DevMsgDistributor>(); }

}  // namespace

Widget_StatusBar::Widget_StatusBar(bool autoHide, bool hide, QWidget* parent)
    : QFrame(parent), m_bAutoHide(autoHide), m_bHide(hide) {
  // The buttons must exist before createLayout, which dereferences them to name, size and place
  // them.
  createButtons();
  createLayout();
}

Widget_StatusBar::~Widget_StatusBar() = default;

void Widget_StatusBar::createButtons() {
  m_btnAlarm = new QPushButton(coreText(1), this);
  m_btnAlarm->setObjectName(QStringLiteral("tablebtn"));
  m_btnEvent = new QPushButton(coreText(79), this);
  m_btnEvent->setObjectName(QStringLiteral("Event"));
  for (QPushButton* button : {m_btnAlarm, m_btnEvent}) {
    button->setFixedHeight(kPushHeight);
    button->setMinimumWidth(kPushMinWidth);
  }
  m_btnEvent->hide();

  m_btnClear = new QToolButton(this);
  m_btnClear->setToolTip(coreText(38));
  m_btnAutoHide = new QToolButton(this);
  m_btnAutoHide->setToolTip(coreText(76));
  m_btnMax = new QToolButton(this);
  m_btnMax->setToolTip(coreText(136));
  m_btnRestore = new SSToolButton(this);
  m_btnRestore->setToolTip(coreText(221));
  m_btnRestore->setBorderImage(pngResUrl(QStringLiteral("home/Header/restore")), 3, 16, 6, 0);
  m_btnRestore->hide();
  m_btnHide = new QToolButton(this);
  m_btnHide->setToolTip(coreText(246));
  m_btnSound = new SSToolButton(this);
  m_btnSound->setToolTip(coreText(9));
  m_btnPopup = new SSToolButton(this);

  m_btnClear->setIcon(picture("Alarm/AlarmDeleteAll"));
  m_btnSound->setIcon(picture("Alarm/AlarmSoundOff"));
  m_btnPopup->setIcon(picture("Alarm/AlarmPopupOff"));
  m_btnPopup->hide();

  // The two switches are the operator's, kept across restarts; a device
  // login starts with both off.
  QVAppSettings* settings = QVAppSettings::instance();
  if (settings && QVSessionState::loginType() == 0) {
    m_btnPopup->setToolTip(coreText(991));
    m_bSound = settings->alarmSound.value();
    m_bPopup = settings->alarmPopup.value();
    if (m_bSound) m_btnSound->setIcon(picture("Alarm/AlarmSoundOn"));
    if (m_bPopup) m_btnPopup->setIcon(picture("Alarm/AlarmPopupOn"));
  }
  // Called even when both switches are off, so the distributor starts in agreement with the
  // pictures on the bar.
  if (DevMsgDistributor* alarms = distributor()) {
    alarms->alarmSoundControl(m_bSound);
    alarms->alarmPopupControl(m_bPopup);
  }

  m_btnAutoHide->setIcon(picture(m_bAutoHide ? "Alarm/AutoHide" : "Alarm/AutoHideDisable"));
  m_btnMax->setIcon(picture("Alarm/AlarmMaxium"));
  // The picture shows what a click will do: the open picture while collapsed, the close picture
  // while open. The automatic hiding button above shows its present state instead.
  m_btnHide->setIcon(picture(m_bHide ? "Alarm/AlarmOpen" : "Alarm/AlarmClose"));

  connect(m_btnAlarm, &QPushButton::clicked, this, &Widget_StatusBar::onAlarmClicked);
  connect(m_btnEvent, &QPushButton::clicked, this, &Widget_StatusBar::onEventClicked);
  // Clear, maximise and restore are forwarded signal to signal, because the bar keeps no state for
  // them.
  connect(m_btnClear, &QToolButton::clicked, this, &Widget_StatusBar::ClearClicked);
  connect(m_btnAutoHide, &QToolButton::clicked, this, &Widget_StatusBar::onAutoHideClicked);
  connect(m_btnMax, &QToolButton::clicked, this, &Widget_StatusBar::MaxClicked);
  connect(m_btnRestore, &QToolButton::clicked, this, &Widget_StatusBar::RestoreClicked);
  connect(m_btnHide, &QToolButton::clicked, this, &Widget_StatusBar::onHideClicked);
  connect(m_btnSound, &QToolButton::clicked, this, &Widget_StatusBar::onSoundClicked);
  connect(m_btnPopup, &QToolButton::clicked, this, &Widget_StatusBar::onPopupClicked);
}

void Widget_StatusBar::createLayout() {
  setObjectName(QStringLiteral("widget_statusbar"));
  setFixedHeight(kBarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAutoFillBackground(true);
  // The casts give the braced list a single element type, without which the loop would not
  // compile. The restore button is left out and keeps its own border image.
  for (QToolButton* button : {m_btnClear, m_btnAutoHide, m_btnMax, m_btnHide, static_cast<QToolButton*>(m_btnSound),
                              static_cast<QToolButton*>(m_btnPopup)}) {
    button->setObjectName(QStringLiteral("toolbutton"));
    button->setIconSize(QSize(kIconPx, kIconPx));
  }

  auto* group = new QHBoxLayout();
  group->setSpacing(15);
  group->addWidget(m_btnAlarm);
  group->addWidget(m_btnEvent);

  m_layout = new QHBoxLayout(this);
  m_layout->addLayout(group);
  m_layout->addWidget(m_btnClear);
  m_layout->addWidget(m_btnSound);
  m_layout->addWidget(m_btnPopup);
  // The stretch takes the spare width, which pushes the buttons added after it to the right edge.
  m_layout->addStretch(1);
  m_layout->addWidget(m_btnAutoHide);
  m_layout->addWidget(m_btnMax);
  m_layout->addWidget(m_btnRestore);
  m_layout->addWidget(m_btnHide);
  m_layout->setSpacing(3);
  m_layout->setContentsMargins(5, 0, 5, 0);
}

// Changes visibility only. m_bMax is a separate flag, so a move into or out of a tab has to set
// both.
void Widget_StatusBar::setButtonVisiable(bool v) {
  m_btnAutoHide->setVisible(v);
  m_btnMax->setVisible(v);
  m_btnHide->setVisible(v);
  m_btnRestore->setVisible(!v);
}

void Widget_StatusBar::setPopVisiable(bool v) { m_btnPopup->setVisible(v); }

// Emits even when the state does not change, so receivers must cope with repeats. m_bHide is
// written before the signal, so a slot that reads isHide() sees the new state.
void Widget_StatusBar::setHide(bool hide) {
  m_btnHide->setIcon(picture(hide ? "Alarm/AlarmOpen" : "Alarm/AlarmClose"));
  m_bHide = hide;
  emit HideClicked(hide);
}

void Widget_StatusBar::setAutoHide(bool hide) {
  // Blocks both directions: with automatic hiding off or in a tab, neither a request to collapse
  // nor one to open gets through.
  if (m_bMax || !m_bAutoHide) return;
  setHide(hide);
}

// Works as a toggle: a click on a collapsed area opens it and the next collapses it. HideClicked
// goes out before AlarmClicked, so the area's state is settled when the latter arrives.
void Widget_StatusBar::onAlarmClicked() {
  if (!m_bMax) setHide(!m_bHide);
  emit AlarmClicked();
}

void Widget_StatusBar::onEventClicked() {
  // Opens but does not toggle, so a click with the area already open leaves it open and emits
  // HideClicked(false) again.
  if (!m_bMax) setHide(false);
  emit EventClicked();
}

// Flips the mode without touching the collapsed state, which waits for the next setAutoHide call.
void Widget_StatusBar::onAutoHideClicked() {
  m_bAutoHide = !m_bAutoHide;
  m_btnAutoHide->setIcon(picture(m_bAutoHide ? "Alarm/AutoHide" : "Alarm/AutoHideDisable"));
  emit AutoHideClicked(m_bAutoHide);
}

void Widget_StatusBar::onHideClicked() { setHide(!m_bHide); }

void Widget_StatusBar::onSoundClicked() {
  m_bSound = !m_bSound;
  m_btnSound->setIcon(picture(m_bSound ? "Alarm/AlarmSoundOn" : "Alarm/AlarmSoundOff"));
  if (QVAppSettings* settings = QVAppSettings::instance()) writeSetting(settings->alarmSound, m_bSound);
  if (DevMsgDistributor* alarms = distributor()) alarms->alarmSoundControl(m_bSound);
  // Comes last so that a slot finds the setting and the distributor already switched.
  emit AlarmSoundClicked(m_bSound);
}

// Takes the same steps in the same order as onSoundClicked, with the pop-up flag, setting and
// distributor switch.
void Widget_StatusBar::onPopupClicked() {
  m_bPopup = !m_bPopup;
  m_btnPopup->setIcon(picture(m_bPopup ? "Alarm/AlarmPopupOn" : "Alarm/AlarmPopupOff"));
  if (QVAppSettings* settings = QVAppSettings::instance()) writeSetting(settings->alarmPopup, m_bPopup);
  if (DevMsgDistributor* alarms = distributor()) alarms->alarmPopupControl(m_bPopup);
  emit AlarmPopupClicked(m_bPopup);
}
