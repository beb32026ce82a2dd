/*
 * Shows a tile that swaps its picture under the pointer and reports pointer events with its id.
 * The widget filters its own events: the filter updates the hover flag, emits the signal and asks
 * for a repaint, and paintEvent() picks the picture by that flag. setStatusIcon() must run before
 * the tile has a picture or a size of its own.
 */
#include "widgets/HomeToolButton.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
constexpr int kCaptionBottomPx = 5;
}  // namespace

HomeToolButton::HomeToolButton(QWidget* parent) : QWidget(parent), m_caption(new QLabel(this)) {
  m_caption->setWordWrap(true);
  m_caption->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  // The stretch takes the spare height and so pushes the caption to the bottom.
  layout->addStretch(1);
  layout->addWidget(m_caption);
  layout->addSpacing(kCaptionBottomPx);
  installEventFilter(this);
}

HomeToolButton::~HomeToolButton() = default;

void HomeToolButton::setTextAndID(QString text, int id) {
  m_id = id;
  m_caption->setText(text);
}

void HomeToolButton::setStatusIcon(QString normal, QString hover, QString third, QString fourth) {
  m_normal = std::move(normal);
  m_hover = std::move(hover);
  m_third = std::move(third);
  m_fourth = std::move(fourth);
  // The reader is asked for the size alone, with no pixmap made here.
  const QSize size = QImageReader(m_normal).size();
  setFixedSize(size.isValid() ? size : QSize(0, 0));
}

// This is the tile's own flag, not QWidget's enabled state, so Qt does not grey the caption.
void HomeToolButton::setDisable(bool disabled) { m_disabled = disabled; }

bool HomeToolButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && !m_disabled) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        emit mouseClicked(m_id);
        break;
      case QEvent::Leave:
        // Set before the signal, so a slot that asks isHovered() gets the new state.
        m_hovered = false;
        emit mouseLeave(m_id);
        update();
        break;
      case QEvent::Enter:
        m_hovered = true;
        emit mouseEnter(m_id);
        update();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void HomeToolButton::paintEvent(QPaintEvent* /*event*/) {
  const QPixmap picture(m_hovered ? m_hover : m_normal);
  if (picture.isNull()) return;
  QPainter painter(this);
  // Drawn into the whole tile, so a hover picture of another size is scaled to the normal one's.
  painter.drawPixmap(rect(), picture);
}
