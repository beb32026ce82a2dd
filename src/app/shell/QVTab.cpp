/*
 * Turns mouse events into one status value that picks a tab's icon, text colour and background
 * picture. The handlers record whether the tab is held and selected, then call changeStatus, which
 * restyles the labels and schedules the repaint. A drag moves the widget itself, while m_restRect
 * keeps the place it glides back to on release; positions passed through during a hold or a glide
 * must not overwrite it. Presses, moves and close requests leave as signals for the owner to act
 * on.
 */
#include "app/shell/QVTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/lookups/CXmlLanguage.h"
#include "app/shell/QvPushButton.h"
#include "app/lookups/ResFun.h"
#include "core/services/Model_ServiceLocator.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "user/accounts/qvAccountTableModel.h"

namespace {

// Text ids: these two special tabs are recognised by comparing their text with the loaded string.
constexpr int kAlarmTabTextId = 4;
constexpr int kHomeTabTextId = 1151;
const QSize kCloseSize(16, 16);

}  // namespace

QVTab::QVTab(QIcon icon, QIcon iconOn, QString text, QWidget* parent, bool closable, bool movable)
    : QWidget(parent),
      m_closable(closable),
      m_movable(movable),
      m_icon(std::move(icon)),
      m_iconOn(std::move(iconOn)),
      m_text(std::move(text)) {
  createContent();
  setAttribute(Qt::WA_TranslucentBackground);
  m_status = Selected;
  m_selected = false;
  m_mousePressed = false;
  m_enabled = true;
  // Decided once, from the text at construction; this class only stores the flag, and
  // mouseMoveEvent goes by m_movable instead.
  m_dragEnable = m_text != LoadStringFromID(kAlarmTabTextId);
  changeStatus(Selected);
}

void QVTab::createContent() {
  m_font.setPixelSize(18);

  m_closeBtn = new QvPushButton(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/TabClose"), true), kCloseSize,
                                this);
  // An explicit hide keeps the button hidden when the tab itself is shown.
  m_closeBtn->hide();
  m_closeBtn->raise();
  connect(m_closeBtn, &QPushButton::clicked, this, &QVTab::closeBtnClicked);
  // A switch of user closes every tab but the home tab.
  if (qvAccountTableModel* users = Model_ServiceLocator::service<qvAccountTableModel>())
    connect(users, &qvAccountTableModel::curUserChangeSingal, this, &QVTab::closeBtnClicked);

  m_textLabel = new QLabel(m_text, this);
  m_textLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  m_textLabel->setFont(m_font);
  // Nothing here shows this label again, so the layout gives it no room and the text appears as
  // the tooltip.
  m_textLabel->hide();

  m_iconLabel = new QLabel(this);
  QVAppSettings* settings = QVAppSettings::instance();
  // The size must be fixed before showIcon below, which renders the icon at the label's current
  // size.
  if (settings && settings->edition(QVEditionFlag::bivorEdition) && QVSessionState::loginType() == 1)
    m_iconLabel->setFixedSize(110, 46);

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addItem(new QSpacerItem(0, 6, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* row = new QHBoxLayout;
  row->addWidget(m_iconLabel, 0, Qt::AlignCenter);
  layout->addLayout(row);
  layout->addWidget(m_textLabel);
  layout->addItem(new QSpacerItem(0, 6, QSizePolicy::Expanding, QSizePolicy::Minimum));

  showIcon(m_iconOn);
  m_animation = new QPropertyAnimation(this, "geometry", this);
  m_restRect = geometry();
}

void QVTab::showIcon(const QIcon& icon) { m_iconLabel->setPixmap(icon.pixmap(m_iconLabel->size())); }

void QVTab::setEnabled(bool enabled) {
  // Set before changeStatus, which would otherwise force Disabled when enabling. Enabling ends in
  // Normal even if m_selected is still true.
  m_enabled = enabled;
  changeStatus(enabled ? Normal : Disabled);
}

void QVTab::setPressed(bool pressed) {
  m_selected = pressed;
  changeStatus(pressed ? Selected : Normal);
}

void QVTab::setClose(bool closable) {
  m_closable = closable;
  // A closable tab shows its button at once; the next leaveEvent hides it.
  m_closeBtn->setVisible(closable);
}

void QVTab::setMove(bool movable) { m_movable = movable; }

void QVTab::setData(const QVariant& data) { m_data = data; }

void QVTab::changeStatus(int kind) {
  // A disabled tab overrides every requested status. Disabled has no case below, so the last icon
  // and text colour stay and only the background goes.
  if (!m_enabled) kind = Disabled;
  m_status = kind;
  switch (kind) {
    case Normal:
      showIcon(m_icon);
      m_textLabel->setStyleSheet(QStringLiteral("background:transparent; color:#8193a3"));
      break;
    // Hover leaves the icon alone, so a selected tab keeps its "on" icon under the mouse.
    case Hover:
      m_textLabel->setStyleSheet(QStringLiteral("background:transparent; color:white"));
      break;
    case Selected:
      showIcon(m_iconOn);
      m_textLabel->setStyleSheet(QStringLiteral("background:transparent; color:white"));
      break;
    default:
      break;
  }
  update();
}

void QVTab::paintEvent(QPaintEvent*) {
  QString picture;
  if (m_status == Selected)
    picture = QStringLiteral("home/Header/TabBg_on");
  else if (m_status == Hover)
    picture = QStringLiteral("home/Header/TabBg_hover");
  if (picture.isEmpty()) return;
  QPainter painter(this);
  painter.drawPixmap(rect(), QPixmap(ResFun::GetPngResUrlByName(picture, true)));
}

void QVTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize frame = m_closeBtn->frameSize();
  m_closeBtn->setGeometry(width() - frame.width(), 0, frame.width(), frame.height());
}

void QVTab::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // While the tab is not held, where it is moved to is where it belongs.
  if (!m_mousePressed && m_animation->state() != QAbstractAnimation::Running) m_restRect = geometry();
}

void QVTab::mousePressEvent(QMouseEvent* event) {
  if (!m_enabled || event->button() != Qt::LeftButton) return;
  m_mousePressed = true;
  m_selected = true;
  m_pressPos = event->localPos().toPoint();
  if (m_closable) m_closeBtn->show();
  changeStatus(Selected);
  raise();
  emit presseTab(this, event);
}

void QVTab::mouseMoveEvent(QMouseEvent* event) {
  if (!m_mousePressed || !m_movable) return;
  // The position is relative to the tab, which moves too, so the offset is added to the current x.
  // Pressed at 30 with the mouse now at 42, a tab at x 100 goes to 112, and the mouse is over 30
  // again.
  move(x() + (event->localPos().toPoint().x() - m_pressPos.x()), y());
  raise();
  emit moveTab(this, event);
}

void QVTab::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_mousePressed) {
    // Cleared first, because animationMove returns at once while the tab is held.
    m_mousePressed = false;
    animationMove();
  }
  changeStatus(m_selected ? Selected : Hover);
}

void QVTab::enterEvent(QEvent*) {
  if (!m_enabled) return;
  changeStatus(Hover);
  if (m_closable) m_closeBtn->show();
  if (!m_text.isEmpty() && parentWidget()) {
    // geometry() is in the parent's coordinates, so the parent does the mapping.
    const QPoint at = parentWidget()->mapToGlobal(geometry().bottomLeft()) + QPoint(-2, -15);
    QToolTip::showText(at, m_text, this, QRect(), kToolTipMs);
  }
}

void QVTab::leaveEvent(QEvent*) {
  changeStatus(m_selected ? Selected : Normal);
  if (m_closable) m_closeBtn->hide();
}

void QVTab::animationMove() {
  if (m_mousePressed) return;
  // start() has no effect on a running animation, so it is stopped first and the new glide begins
  // from wherever the tab is now.
  if (m_animation->state() == QAbstractAnimation::Running) m_animation->stop();
  m_animation->setDuration(kGlideMs);
  m_animation->setStartValue(geometry());
  m_animation->setEndValue(m_restRect);
  m_animation->start();
}

void QVTab::closeBtnClicked() {
  // The home tab refuses both its button and the user switch.
  if (m_text == LoadStringFromID(kHomeTabTextId)) return;
  emit removeTab(this);
}
