/*
 * Places the owner's buttons in a row and hands the rest to a pop-up. Each show runs
 * layoutButtons, which takes all buttons back, asks planControlBar for the split, lets the owner
 * update button states through updateBtnStatus, and then decides on the menu button. The bar and
 * its pop-up also close together: eventFilter hides the bar when the pop-up closes, and hideEvent
 * closes the pop-up when the bar hides.
 */
#include "widgets/controls/Widget_Video_Controlbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "core/services/QVResourcePaths.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/ControlBarLayout.h"
#include "widgets/controls/Widget_Video_Controlbar_Menu.h"

const char* const Widget_Video_Controlbar::kSnapPicture = "preview/CtrBar_snap";
const char* const Widget_Video_Controlbar::kZoomPicture = "preview/CtrBar_zoom";
const char* const Widget_Video_Controlbar::kRecordPicture = "playback/Controlbar_record";
const char* const Widget_Video_Controlbar::kRecordingPicture = "playback/Controlbar_recording";

Widget_Video_Controlbar::Widget_Video_Controlbar(QWidget* parent, const QList<SSToolButton*>& buttons, bool flag)
    : QFrame(parent), m_buttons(buttons), m_bFlag(flag) {
  m_pMenuBtn = new QToolButton(this);
  m_pMenuBtn->setIconSize(QSize(8, 8));
  m_pMenuBtn->setIcon(QIcon(pngResUrl(QStringLiteral("common/menubutton"))));
  m_pMenuBtn->setObjectName(QStringLiteral("right"));
  m_pMenuBtn->hide();

  m_pMenu = new Widget_Video_Controlbar_Menu(this, {}, {});
  // The filter is how the bar learns that the pop-up has closed.
  m_pMenu->installEventFilter(this);
  m_pMenu->hide();
  connect(m_pMenuBtn, &QToolButton::clicked, this, &Widget_Video_Controlbar::showMenu);

  m_pLayout = new QHBoxLayout(this);
  m_pLayout->setContentsMargins(kControlBarSideMargin, 2, kControlBarSideMargin, 2);
  m_pLayout->setSpacing(kControlBarSpacing);

  for (SSToolButton* button : qAsConst(m_buttons)) {
    // Null entries stay in m_buttons, because the plan refers to buttons by their position in this
    // list.
    if (!button) continue;
    button->setFixedWidth(kControlBarButtonWidth);
    button->setObjectName(QStringLiteral("left"));
    button->setParent(this);
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(30);
}

SSToolButton* Widget_Video_Controlbar::makeButton(const QString& tip, const QString& picture, int kind,
                                                  bool checkable) {
  constexpr int kIconSize = 24;
  auto* button = new SSToolButton(nullptr, false);
  button->setIconSize(QSize(kIconSize, kIconSize));
  button->setObjectName(QStringLiteral("previewCtrBtn"));
  button->setToolTip(tip);
  button->setCheckable(checkable);
  setButtonStrip(button, picture, kind);
  return button;
}

void Widget_Video_Controlbar::setButtonStrip(SSToolButton* button, const QString& picture, int kind) {
  constexpr int kFrameSize = 32;
  constexpr int kLeftToRight = 3;
  button->setBorderImage(pngResUrl(picture), kLeftToRight, kFrameSize, kind, 0);
}

void Widget_Video_Controlbar::setRecordStrip(SSToolButton* button, bool recording, QString& shown) {
  const QString picture = QLatin1String(recording ? kRecordingPicture : kRecordPicture);
  // The owner can call this on each status update; the button is skinned again only when the
  // picture changes.
  if (picture == shown) return;
  shown = picture;
  setButtonStrip(button, picture, kStripKind);
}

QSize Widget_Video_Controlbar::sizeHint() const { return QSize(100, 30); }

void Widget_Video_Controlbar::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  layoutButtons();
}

// Rebuilds the row from nothing. Deleting the layout items frees only the items; the buttons and
// the menu button live on as children of the bar.
void Widget_Video_Controlbar::layoutButtons() {
  while (QLayoutItem* item = m_pLayout->takeAt(0)) delete item;
  m_pMenuBtn->hide();
  QVector<bool> present;
  for (SSToolButton* button : qAsConst(m_buttons)) {
    present.append(button != nullptr);
    if (!button) continue;
    button->hide();
    if (button->parentWidget() != this) button->setParent(this);  // back from the pop-up
  }
  // A bar 200 wide has 190 available, so 6 slots; with 8 buttons, 5 go in the row and entries 5 to
  // 7 overflow.
  const ControlBarPlan plan = planControlBar(width(), present);
  // This stretch and the equal one at the end centre the row.
  m_pLayout->addStretch(1);
  for (int i : plan.inRow) {
    m_pLayout->addWidget(m_buttons.at(i));
    m_buttons.at(i)->show();
  }
  QList<SSToolButton*> overflow;
  // The plan lists present entries only, so no null check is needed here.
  for (int i : plan.overflow) overflow.append(m_buttons.at(i));

  // The row buttons were just shown, so the owner can still hide some of them. The overflow
  // buttons are hidden since the first loop, so the owner has to show those that should count.
  emit updateBtnStatus();

  int visible = 0;
  // isHidden tests the button's own state, whereas isVisible would also depend on its parents
  // being on screen.
  for (const SSToolButton* button : qAsConst(overflow))
    if (!button->isHidden()) ++visible;
  if (controlBarShowsMenuButton(plan, m_buttons.size(), visible)) {
    m_pLayout->addWidget(m_pMenuBtn);
    m_pMenuBtn->show();
  }
  m_pLayout->addStretch(1);
  // With nothing to offer, the pop-up's contents are left alone; the menu button is hidden then as
  // well.
  if (visible > 0) m_pMenu->setBtns(overflow, {});
}

// A resize does not plan the row again; the split stays as it is until the next show.
void Widget_Video_Controlbar::resizeEvent(QResizeEvent* event) { QFrame::resizeEvent(event); }

void Widget_Video_Controlbar::showMenu() {
  // The pop-up is placed in screen coordinates. For a corner at (500, 300), a 16 x 20 menu button
  // and a pop-up 68 wide, it goes to (448, 320).
  const QPoint corner = m_pMenuBtn->mapToGlobal(QPoint(0, 0));
  m_pMenu->move(controlBarPopupPosition(corner, m_pMenuBtn->size(), m_pMenu->width()));
  m_pMenu->show();
}

void Widget_Video_Controlbar::setMenuHide() { m_pMenu->hide(); }

bool Widget_Video_Controlbar::isShowMenu() const { return !m_pMenu->isHidden(); }

QRect Widget_Video_Controlbar::menuRect() const { return m_pMenu->geometry(); }

bool Widget_Video_Controlbar::eventFilter(QObject* watched, QEvent* event) {
  // The isVisible test tells the two ways of closing apart. If the bar hides first, it is no
  // longer visible when hideEvent closes the pop-up, so no signal is sent and hide is not called
  // again.
  if (watched == m_pMenu && event->type() == QEvent::Hide && isVisible()) {
    hide();
    emit controlBarWasHiden();
  }
  return QFrame::eventFilter(watched, event);
}

void Widget_Video_Controlbar::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // The pop-up is a window of its own and would otherwise stay on screen without its bar.
  if (m_pMenu->isVisible()) m_pMenu->hide();
}

void Widget_Video_Controlbar::keyPressEvent(QKeyEvent* event) {
  QWidget* owner = parentWidget();
  if (event->key() == Qt::Key_Escape && owner && owner->isFullScreen()) QApplication::sendEvent(owner, event);
  event->ignore();
}

void Widget_Video_Controlbar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(43, 44, 46));
}
