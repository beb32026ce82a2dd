/*
 * Connects the form's mount and display buttons to the mode table and emits setFisheyeModeReq with
 * the value of the clicked display button. A mount button only switches the page and then clicks
 * that page's checked display button, so both kinds of click end in the same signal. The
 * constructor's order matters: the form is set up, the buttons are listed, skinned and
 * preselected, and only then are the handlers connected. Each list's order is the index into the
 * table.
 */
#include "widgets/fisheye/QVFisheyeModeWidget.h"

#include <QButtonGroup>

#include "core/services/QVResourcePaths.h"
#include "ui_QVFisheyeModeWidget.h"
#include "widgets/SSRadioButton.h"
#include "widgets/SSToolButton.h"

namespace {
constexpr int kMountIconSize = 32;
// Display pictures: left-to-right strips of 48-pixel frames, normal,
// hover, pressed/checked, disabled (state set 7, checkable).
constexpr int kStripHorizontal = 3;
constexpr int kModeFrame = 48;
constexpr int kCheckableStates = 7;
}  // namespace

QVFisheyeModeWidget::QVFisheyeModeWidget(QWidget* parent) : QWidget(parent), ui(new Ui::QVFisheyeModeWidget) {
  // Named for queued and string-based connections (and signal spies).
  qRegisterMetaType<FISHEYE_COMB_TYPE_E>("FISHEYE_COMB_TYPE_E");
  ui->setupUi(this);
  Init();
  createConncet();
}

QVFisheyeModeWidget::~QVFisheyeModeWidget() { delete ui; }

// Values outside the four mounts fall back to the ceiling page.
const QList<QAbstractButton*>& QVFisheyeModeWidget::pageButtons(int mount) const {
  switch (mount) {
    case fisheyemodes::Wall:
      return m_wallBtns;
    case fisheyemodes::Desktop:
      return m_desktopBtns;
    case fisheyemodes::Tilt:
      return m_tiltBtns;
    default:
      return m_ceilBtns;
  }
}

void QVFisheyeModeWidget::Init() {
  // Must be in Mount order, because the position is used as the mount number for pictures, pages
  // and handlers.
  m_mountBtns = {ui->m_pBtnCeil, ui->m_pBtnWall, ui->m_pBtnDesktop, ui->m_pBtnTilt};
  // Each list must be in the table's order and no longer than the table's page, since its
  // positions are passed unchecked to fisheyemodes::button().
  m_ceilBtns = {ui->m_pBtnCeil1, ui->m_pBtnCeil2,  ui->m_pBtnCeil3,  ui->m_pBtnCeil4,  ui->m_pBtnCeil5,
                ui->m_pBtnCeil6, ui->m_pBtnCeil7,  ui->m_pBtnCeil8,  ui->m_pBtnCeil9,  ui->m_pBtnCeil10,
                ui->m_pBtnCeil11, ui->m_pBtnCeil12, ui->m_pBtnCeil13};
  m_wallBtns = {ui->m_pBtnWall1, ui->m_pBtnWall2, ui->m_pBtnWall3, ui->m_pBtnWall4,
                ui->m_pBtnWall5, ui->m_pBtnWall6, ui->m_pBtnWall7, ui->m_pBtnWall8};
  m_desktopBtns = {ui->m_pBtnDesktop1, ui->m_pBtnDesktop2,  ui->m_pBtnDesktop3,  ui->m_pBtnDesktop4,
                   ui->m_pBtnDesktop5, ui->m_pBtnDesktop6,  ui->m_pBtnDesktop7,  ui->m_pBtnDesktop8,
                   ui->m_pBtnDesktop9, ui->m_pBtnDesktop10, ui->m_pBtnDesktop11, ui->m_pBtnDesktop12};
  m_tiltBtns = {ui->m_pBtnTilt1, ui->m_pBtnTilt2, ui->m_pBtnTilt3, ui->m_pBtnTilt4,
                ui->m_pBtnTilt5, ui->m_pBtnTilt6, ui->m_pBtnTilt7, ui->m_pBtnTilt8};
  skinButtons();

  // Button groups are exclusive by default, so one mount is checked at a time.
  auto* mounts = new QButtonGroup(this);
  for (QAbstractButton* button : m_mountBtns) mounts->addButton(button);
  // The default selection, made before any handler is connected: these
  // clicks only set checked states.
  for (QAbstractButton* button : defaultSelection()) button->click();
  // One exclusive group per page: each page keeps its own checked button.
  for (int mount = 0; mount < fisheyemodes::kMountCount; ++mount) {
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QAbstractButton* button : pageButtons(mount)) group->addButton(button);
  }
}

// The ceiling mount and the first display button of each page. Only one mount is named, as the
// mounts share a group, while each page has its own checked button.
QList<QAbstractButton*> QVFisheyeModeWidget::defaultSelection() const {
  return {ui->m_pBtnCeil, ui->m_pBtnCeil1, ui->m_pBtnDesktop1, ui->m_pBtnTilt1, ui->m_pBtnWall1};
}

void QVFisheyeModeWidget::skinButtons() {
  for (int mount = 0; mount < fisheyemodes::kMountCount; ++mount) {
    // The casts here are unchecked and rely on the form using these button classes.
    auto* radio = static_cast<SSRadioButton*>(m_mountBtns.at(mount));
    const QString checked = pngResUrl(QLatin1String(fisheyemodes::mountCheckedPicture(mount)));
    radio->setImage(pngResUrl(QLatin1String(fisheyemodes::mountPicture(mount))), QString(), checked, QString(),
                    kMountIconSize);
    const QList<QAbstractButton*>& buttons = pageButtons(mount);
    for (int i = 0; i < buttons.size(); ++i) {
      static_cast<SSToolButton*>(buttons.at(i))
          ->setBorderImage(pngResUrl(QLatin1String(fisheyemodes::button(mount, i).picture)), kStripHorizontal,
                           kModeFrame, kCheckableStates, 0);
    }
  }
}

void QVFisheyeModeWidget::createConncet() {
  for (int mount = 0; mount < fisheyemodes::kMountCount; ++mount) {
    // The mount is captured by value, because the loop variable is gone when the click comes.
    connect(m_mountBtns.at(mount), &QAbstractButton::clicked, this, [this, mount] { mountClicked(mount); });
    const QList<QAbstractButton*>& buttons = pageButtons(mount);
    for (int i = 0; i < buttons.size(); ++i) {
      const FISHEYE_COMB_TYPE_E value = fisheyemodes::button(mount, i).value;
      connect(buttons.at(i), &QAbstractButton::clicked, this, [this, value] { emit setFisheyeModeReq(value); });
    }
  }
}

void QVFisheyeModeWidget::mountClicked(int mount) {
  // The stack's pages are in mount order.
  ui->stackedWidget->setCurrentIndex(mount);
  // Re-emits the layout last chosen on this mount's page.
  for (QAbstractButton* button : pageButtons(mount)) {
    if (button->isChecked()) {
      // A checked button in an exclusive group stays checked when clicked but still emits clicked,
      // and that sends the value. If wall button 4 was the last choice, going back to the wall
      // mount sends 28 again.
      button->click();
      break;
    }
  }
}

// Puts each page back to its first button and requests the first ceiling mode. setChecked() emits
// no clicked, so the pages are reset silently. The mount click must come last: it sends the
// ceiling page's checked button, now value 0, as the one request.
void QVFisheyeModeWidget::resetFishBtn() {
  for (int mount : {fisheyemodes::Ceiling, fisheyemodes::Wall, fisheyemodes::Desktop, fisheyemodes::Tilt})
    pageButtons(mount).first()->setChecked(true);
  m_mountBtns.first()->click();
}

// Checks the default buttons again without requesting a mode, for which resetFishBtn() is the
// counterpart that does request one.
void QVFisheyeModeWidget::restoreFishMode() {
  for (QAbstractButton* button : defaultSelection()) {
    // Blocking stops clicked, so no handler runs, while the groups still uncheck the previous
    // button. The earlier blocking state is put back afterwards, in case the button was already
    // blocked.
    const bool blocked = button->blockSignals(true);
    button->click();
    button->blockSignals(blocked);
  }
}
