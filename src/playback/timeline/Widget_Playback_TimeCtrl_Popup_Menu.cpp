/*
 * Keeps three check boxes in step and turns them into one record type. A caller stores the window
 * index and a type, which checks the matching boxes; while the boxes are connected, a change by
 * the user or by code runs stateChangedResponse, which brings the "all" box and the two type boxes
 * into agreement. OK reads the boxes and emits the type with the stored index, while Cancel emits
 * nothing.
 */
#include "playback/timeline/Widget_Playback_TimeCtrl_Popup_Menu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/QVTextSource.h"
#include "playback/timeline/QvCheckBox.h"

namespace {
constexpr int kAllTypes = -1;
constexpr int kAlarmType = 2;
constexpr int kOtherType = 1;
constexpr int kNoType = 0;
}  // namespace

Widget_Playback_TimeCtrl_Popup_Menu::Widget_Playback_TimeCtrl_Popup_Menu(QWidget* parent) : QFrame(parent) {
  Init();
  setWindowFlags(Qt::Popup);
}

void Widget_Playback_TimeCtrl_Popup_Menu::Init() {
  m_pChkAll = new QvCheckBox(coreText(14), this);
  m_pChkType2 = new QvCheckBox(coreText(1), this);
  m_pChkType1 = new QvCheckBox(coreText(49), this);
  m_pBtnOk = new QPushButton(coreText(45), this);
  m_pBtnCancel = new QPushButton(coreText(28), this);
  m_pBtnOk->setFixedSize(60, 20);
  m_pBtnCancel->setFixedSize(60, 20);

  m_pVLayout = new QVBoxLayout(this);
  m_pVLayout->setContentsMargins(20, 20, 20, 20);
  m_pVLayout->addWidget(m_pChkAll);
  m_pVLayout->addWidget(m_pChkType2);
  m_pVLayout->addWidget(m_pChkType1);
  m_pHLayout = new QHBoxLayout;
  m_pHLayout->addStretch();
  m_pHLayout->addWidget(m_pBtnOk);
  m_pHLayout->addWidget(m_pBtnCancel);
  m_pVLayout->addLayout(m_pHLayout);
  setFixedSize(165, 135);

  connectBoxes(true);
  connect(m_pBtnOk, &QPushButton::clicked, this, &Widget_Playback_TimeCtrl_Popup_Menu::confirm);
  connect(m_pBtnCancel, &QPushButton::clicked, this, &Widget_Playback_TimeCtrl_Popup_Menu::cancel);
}

// The connection is not a unique one, so calls must alternate: a second true in a row would run
// the slot twice for one change.
void Widget_Playback_TimeCtrl_Popup_Menu::connectBoxes(bool on) {
  const auto signal = qOverload<QvCheckBox*, int>(&QvCheckBox::stateChanged);
  for (QvCheckBox* box : {m_pChkAll, m_pChkType2, m_pChkType1}) {
    if (on)
      connect(box, signal, this, &Widget_Playback_TimeCtrl_Popup_Menu::stateChangedResponse);
    else
      disconnect(box, signal, this, &Widget_Playback_TimeCtrl_Popup_Menu::stateChangedResponse);
  }
}

void Widget_Playback_TimeCtrl_Popup_Menu::showType(int type, bool clearOtherOnAlarm) {
  if (type == kAllTypes) {
    // The connected slot does the rest: when this box becomes checked, it checks both type boxes
    // as well.
    m_pChkAll->setChecked(true);
  } else if (type == kAlarmType) {
    m_pChkType2->setChecked(true);
    // With the flag false, a type 1 box already checked stays so, and both together turn the "all"
    // box on.
    if (clearOtherOnAlarm) m_pChkType1->setChecked(false);
  } else {
    // Reached for every other type, 0 included, so type 1 is then shown.
    m_pChkType2->setChecked(false);
    m_pChkType1->setChecked(true);
  }
}

void Widget_Playback_TimeCtrl_Popup_Menu::setIndex(int index, int type) {
  m_iIndex = index;
  showType(type, false);
}

void Widget_Playback_TimeCtrl_Popup_Menu::openFor(int index, int type) {
  m_iIndex = index;
  showType(type, true);
}

void Widget_Playback_TimeCtrl_Popup_Menu::SetStyle() { setWindowFlags(Qt::Popup); }

void Widget_Playback_TimeCtrl_Popup_Menu::stateChangedResponse(QvCheckBox* sender, int state) {
  // Off while the slot sets boxes itself; otherwise the changes below would call it again from
  // within.
  connectBoxes(false);
  if (sender == m_pChkAll) {
    if (state == Qt::PartiallyChecked) {
      m_pChkAll->setTristate(true);
    } else {
      m_pChkAll->setTristate(false);
      m_pChkType2->setCheckState(static_cast<Qt::CheckState>(state));
      m_pChkType1->setCheckState(static_cast<Qt::CheckState>(state));
    }
  } else if (sender == m_pChkType2 || sender == m_pChkType1) {
    // Example: type 2 checked and type 1 not gives 1, so the "all" box becomes partial and
    // confirm() sends 2.
    const int checked = int(m_pChkType2->isChecked()) + int(m_pChkType1->isChecked());
    if (checked == 2) {
      m_pChkAll->setTristate(false);
      m_pChkAll->setCheckState(Qt::Checked);
    } else if (checked == 1) {
      m_pChkAll->setTristate(true);
      m_pChkAll->setCheckState(Qt::PartiallyChecked);
    } else {
      m_pChkAll->setTristate(false);
      m_pChkAll->setCheckState(Qt::Unchecked);
    }
  }
  connectBoxes(true);
}

void Widget_Playback_TimeCtrl_Popup_Menu::confirm() {
  // Sent as it is when no box is checked. The pop-up is not hidden here.
  int type = kNoType;
  if (m_pChkAll->checkState() == Qt::Checked)
    type = kAllTypes;
  else if (m_pChkAll->checkState() == Qt::PartiallyChecked)
    type = m_pChkType1->isChecked() ? kOtherType : kAlarmType;
  emit RecTypeChanged(m_iIndex, type);
}

void Widget_Playback_TimeCtrl_Popup_Menu::cancel() { hide(); }

// Hiding changes nothing of the choice.
void Widget_Playback_TimeCtrl_Popup_Menu::hideEvent(QHideEvent*) {}
