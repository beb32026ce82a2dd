/*
 * Links speed codes and buttons both ways through the one ordered table in buttonOf(). Setup gives
 * each button its picture by code, puts all nine in one group and connects their clicks; a click
 * is turned back into a code by codeOf() and emitted. A speed set from outside comes in through
 * SetCurPlaySpeed(), which uses the same table.
 */
#include "playback/speed/Widget_Playback_PlayControl.h"

#include <QButtonGroup>

#include "playbackparts/PlaySpeeds.h"
#include "ui_Widget_Playback_PlayControl.h"
#include "widgets/SSToolButton.h"

namespace {
constexpr int kFrameSize = 48;
constexpr int kCheckableKind = 7;
}  // namespace

Widget_Playback_PlayControl::Widget_Playback_PlayControl(QWidget* parent)
    : QFrame(parent), ui(new Ui::Widget_Playback_PlayControl) {
  ui->setupUi(this);
  setWindowFlags(Qt::Popup);
  // InitWindow() must come first, as it creates the button group that CreateConnection() walks.
  InitWindow();
  CreateConnection();
}

Widget_Playback_PlayControl::~Widget_Playback_PlayControl() { delete ui; }

SSToolButton* Widget_Playback_PlayControl::buttonOf(unsigned char code) const {
  SSToolButton* const buttons[] = {ui->m_pBtnSlower_16, ui->m_pBtnSlower_8, ui->m_pBtnSlower_4,
                                   ui->m_pBtnSlower_2,  ui->m_pBtnNormal,   ui->m_pBtnFaster_2,
                                   ui->m_pBtnFaster_4,  ui->m_pBtnFaster_8, ui->m_pBtnFaster_16};
  // The table runs from slowest to fastest, so with codes 1 to 9, code 7 picks index 6,
  // m_pBtnFaster_4. The isSpeed() test keeps other codes from indexing outside it.
  return PlaySpeeds::isSpeed(code) ? buttons[code - PlaySpeeds::kSlowest] : ui->m_pBtnNormal;
}

unsigned char Widget_Playback_PlayControl::codeOf(const QObject* button) const {
  for (int code = PlaySpeeds::kSlowest; code <= PlaySpeeds::kFastest; ++code)
    if (buttonOf(static_cast<unsigned char>(code)) == button) return static_cast<unsigned char>(code);
  return PlaySpeeds::kNormal;
}

void Widget_Playback_PlayControl::InitWindow() {
  for (int code = PlaySpeeds::kSlowest; code <= PlaySpeeds::kFastest; ++code)
    buttonOf(static_cast<unsigned char>(code))
        ->setBorderImage(PlaySpeeds::picturePath(code), 3, kFrameSize, kCheckableKind, 0);
  // A QButtonGroup is exclusive by default, so checking one button unchecks the others.
  m_pBtnGroup = new QButtonGroup(this);
  for (SSToolButton* button : {ui->m_pBtnSlower_2, ui->m_pBtnSlower_4, ui->m_pBtnSlower_8, ui->m_pBtnSlower_16,
                               ui->m_pBtnNormal, ui->m_pBtnFaster_2, ui->m_pBtnFaster_4, ui->m_pBtnFaster_8,
                               ui->m_pBtnFaster_16})
    m_pBtnGroup->addButton(button);
  ui->m_pBtnNormal->setChecked(true);
}

void Widget_Playback_PlayControl::CreateConnection() {
  for (QAbstractButton* button : m_pBtnGroup->buttons())
    connect(button, &QAbstractButton::clicked, this, &Widget_Playback_PlayControl::onBtnClicked);
}

void Widget_Playback_PlayControl::onBtnClicked() {
  const auto* button = qobject_cast<SSToolButton*>(sender());
  if (!button) return;
  emit updatePlaySpeed(codeOf(button));
}

// setChecked() does not emit clicked(), so onBtnClicked() is not run from here.
void Widget_Playback_PlayControl::SetCurPlaySpeed(unsigned char code) { buttonOf(code)->setChecked(true); }
