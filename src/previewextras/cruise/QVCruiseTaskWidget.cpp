/*
 * Builds a tile from a picture label stacked over a bar with the name and two buttons, and keeps
 * the picture fitted to its area. The unscaled picture stays in m_pixmap, and drawPicture derives
 * the displayed copy from it whenever the picture or the size changes. The buttons do nothing
 * themselves: both end in one signal whose flag tells edit from delete, so the owner decides what
 * happens.
 */
#include "previewextras/cruise/QVCruiseTaskWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"
#include "widgets/SSToolButton.h"

namespace {
// Serves both as the bar's minimum height and as the height setWidgetSize subtracts for it, so the
// two uses stay in step.
constexpr int kBarHeight = 35;

SSToolButton* tileButton(const char* picture, const char* objectName, QWidget* parent) {
  auto* button = new SSToolButton(parent);
  button->setObjectName(QLatin1String(objectName));
  button->setIconSize(QSize(20, 20));
  button->setBorderImage(pngResUrl(QLatin1String(picture)), 3, 20, 6, 0);
  return button;
}
}  // namespace

// The initialisers rely on the declaration order in the class: m_pFrameBottom must exist before
// the label and buttons that take it as parent.
QVCruiseTaskWidget::QVCruiseTaskWidget(const QString& picture, bool showBar, QWidget* parent)
    : QFrame(parent),
      m_pLabPic(new QLabel(this)),
      m_pFrameBottom(new QFrame(this)),
      m_pLabName(new QLabel(m_pFrameBottom)),
      m_pBtnModify(tileButton("Equipmentmanagement/Edit", "m_pBtnModify", m_pFrameBottom)),
      m_pBtnDel(tileButton("Equipmentmanagement/delete", "m_pBtnDel", m_pFrameBottom)) {
  setObjectName(QStringLiteral("QVCruiseTaskWidget"));
  resize(165, 127);
  m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
  // The picture follows the area, never the other way round.
  m_pLabPic->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  m_pLabPic->setAlignment(Qt::AlignCenter);
  m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
  m_pFrameBottom->setMinimumHeight(kBarHeight);
  m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
  // Task names are the operator's own text.
  m_pLabName->setTextFormat(Qt::PlainText);

  auto* bar = new QHBoxLayout(m_pFrameBottom);
  bar->setContentsMargins(8, 0, 6, 0);
  bar->addWidget(m_pLabName, 1);
  bar->addWidget(m_pBtnModify);
  bar->addWidget(m_pBtnDel);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(m_pLabPic, 1);
  column->addWidget(m_pFrameBottom);
  m_pFrameBottom->setVisible(showBar);

  connect(m_pBtnModify, &SSToolButton::clicked, this, [this] { emit ModifyOrDelReq(true); });
  connect(m_pBtnDel, &SSToolButton::clicked, this, [this] { emit ModifyOrDelReq(false); });
  setLabDrawPic(picture);
}

// Scales from m_pixmap, not from the label's current picture, so repeated resizing loses no
// detail. A 300x200 picture in a 165x92 area is limited by its height and becomes 138x92. A null
// picture clears the label.
void QVCruiseTaskWidget::drawPicture(const QSize& size) {
  if (m_pixmap.isNull() || size.isEmpty()) {
    m_pLabPic->setPixmap(m_pixmap);
    return;
  }
  // The layout picture keeps its proportions, centred in the area: a
  // stretched grid reads as another layout.
  m_pLabPic->setPixmap(m_pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void QVCruiseTaskWidget::setLabDrawPic(const QString& picture) {
  m_picture = picture;
  m_pixmap = picture.isEmpty() ? QPixmap() : QPixmap(picture);
  drawPicture(m_pLabPic->size());
}

void QVCruiseTaskWidget::setNameText(const QString& name) {
  m_pLabName->setText(name);
  // Escaped inside a rich-text paragraph: a name is shown as typed.
  setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>").arg(name.toHtmlEscaped()));
}

QString QVCruiseTaskWidget::nameText() const { return m_pLabName->text(); }

// The whole-tile branch works out the picture area from the argument instead of reading the label,
// which the layout may not have resized yet: 165x127 with the bar on screen leaves 165x92.
void QVCruiseTaskWidget::setWidgetSize(const QSize& size, bool wholeTile) {
  if (!wholeTile) {
    m_pLabPic->setFixedSize(size);
    drawPicture(size);
    return;
  }
  setFixedSize(size);
  drawPicture(QSize(size.width(), size.height() - (m_pFrameBottom->isVisible() ? kBarHeight : 0)));
}

void QVCruiseTaskWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  drawPicture(m_pLabPic->size());
}
