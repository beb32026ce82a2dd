/*
 * Shows a picture stretched over a label, optionally above a 30-pixel bar that holds a name and
 * two buttons. The picture is kept at its original size, and each change of picture or size
 * redraws from that original, so repeated resizing does not degrade it. A tile built without
 * buttons has no bar at all, and the pointers to the bar, name and buttons stay null.
 */
#include "emap/selector/QVEmapMapTile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"

namespace {

// The resting frame of a button strip (square frames, left to right).
QIcon firstFrame(const QString& strip) {
  const QPixmap frames(pngResUrl(strip));
  // The strip's height doubles as the frame's width: a 120 by 30 strip yields its leftmost 30 by
  // 30 square.
  return QIcon(frames.copy(0, 0, frames.height(), frames.height()));
}

}  // namespace

QVEmapMapTile::QVEmapMapTile(const QString& picture, bool withButtons, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("QVEmapMapTile"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_picture = new QLabel(this);
  m_picture->setObjectName(QStringLiteral("m_pLabPic"));
  m_picture->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_picture, 1);
  if (withButtons) {
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("m_pBar"));
    m_bar->setFixedHeight(30);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(6, 0, 6, 0);
    m_name = new QLabel(m_bar);
    m_name->setObjectName(QStringLiteral("m_pLabName"));
    m_name->setTextFormat(Qt::PlainText);
    m_edit = new QToolButton(m_bar);
    m_edit->setObjectName(QStringLiteral("m_pBtnEdit"));
    m_edit->setIcon(firstFrame(QStringLiteral("emap/emap-hot-region-modify")));
    m_delete = new QToolButton(m_bar);
    m_delete->setObjectName(QStringLiteral("m_pBtnDel"));
    m_delete->setIcon(firstFrame(QStringLiteral("emap/emap-hot-region-del")));
    bar->addWidget(m_name, 1);
    bar->addWidget(m_edit);
    bar->addWidget(m_delete);
    layout->addWidget(m_bar);
    connect(m_edit, &QToolButton::clicked, this, [this] { emit ModifyOrDelReq(true); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit ModifyOrDelReq(false); });
  }
  // Comes last because it draws into m_picture, which must exist by then.
  setLabDrawPic(picture);
}

void QVEmapMapTile::setWidgetSize(const QSize& size, bool withBar) {
  if (withBar)
    setFixedSize(size);
  else
    m_picture->setFixedSize(size);
  // Fixing the label's size alone need not resize the tile at once, so the redraw is not left to
  // resizeEvent.
  showPicture();
}

void QVEmapMapTile::setLabDrawPic(const QString& picture) {
  m_picturePath = picture;
  m_pixmap = QPixmap(picture);
  showPicture();
}

void QVEmapMapTile::setNameText(const QString& name) {
  if (!m_name) return;
  m_name->setText(name);
  // The label is set to plain text but a tooltip may interpret markup, so tags in a name are
  // escaped here.
  setToolTip(name.toHtmlEscaped());
}

QString QVEmapMapTile::nameText() const { return m_name ? m_name->text() : QString(); }

void QVEmapMapTile::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  showPicture();
}

void QVEmapMapTile::showPicture() {
  // A file that did not load leaves a null pixmap; the label is then cleared so that no former
  // picture stays visible.
  if (m_pixmap.isNull() || m_picture->width() <= 0 || m_picture->height() <= 0) {
    m_picture->setPixmap(QPixmap());
    return;
  }
  m_picture->setPixmap(m_pixmap.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
