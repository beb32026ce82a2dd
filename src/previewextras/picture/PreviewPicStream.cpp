/*
 * Paints the current picture over the whole widget and keeps two child labels, the name and the
 * time, that can be dragged across it. InitPos() places the labels, and event() moves them and
 * records their positions in m_namePos and m_timePos, where the dialog can read them. The two
 * rectangles used to find the label under a press are copies of the labels' geometry, so code that
 * moves or resizes a label must refresh them too.
 */
#include "previewextras/picture/PreviewPicStream.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

const char* const kLabelStyle = "color: red";

// The text format of a (time format, date format) pair; null for others.
const char* timeTextFormat(int timeFormat, int dateFormat) {
  static const char* const kFormats[2][3] = {
      {"MM-dd-yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss", "dd-MM-yyyy HH:mm:ss"},
      {"MM-dd-yyyy hh:mm:ss AP", "yyyy-MM-dd hh:mm:ss AP", "dd-MM-yyyy hh:mm:ss AP"}};
  // An index of -1 from a box without a selection ends here rather than reading outside the table.
  if (timeFormat < 0 || timeFormat > 1 || dateFormat < 0 || dateFormat > 2) return nullptr;
  return kFormats[timeFormat][dateFormat];
}

// Rounds to the nearest pixel, where a plain cast would cut towards zero.
QPoint rounded(const QPointF& p) { return QPoint(int(std::lround(p.x())), int(std::lround(p.y()))); }

}  // namespace

PreviewPicStream::PreviewPicStream(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("PreviewPicStream"));
  resize(400, 300);
  setWindowTitle(QStringLiteral("Form"));
  m_pNameLab = new QLabel(this);
  m_pNameLab->setStyleSheet(QLatin1String(kLabelStyle));
  m_pNameLab->move(0, 0);
  m_nameRect = m_pNameLab->geometry();
  m_pTimeLab = new QLabel(QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")), this);
  m_pTimeLab->setStyleSheet(QLatin1String(kLabelStyle));
  m_pTimeLab->adjustSize();
  m_pTimeLab->move(0, 0);
  m_timeRect = m_pTimeLab->geometry();
}

PreviewPicStream::~PreviewPicStream() = default;

bool PreviewPicStream::drawPic(const unsigned char* data, int length) {
  // Decoding into a local image keeps the picture on show when the data is bad.
  QImage decoded;
  if (!data || length <= 0 || !decoded.loadFromData(data, length)) return false;
  m_image = decoded;
  update();
  return true;
}

void PreviewPicStream::drawPic(const QImage& image) {
  m_image = image;
  update();
}

void PreviewPicStream::UpdataTime(const QDateTime& when) {
  const char* format = timeTextFormat(m_nTimeFormat, m_nDateFormat);
  // With an unknown format the label keeps its last text.
  if (!format) return;
  m_pTimeLab->setText(when.toString(QLatin1String(format)));
}

void PreviewPicStream::InitFormat(int dateFormat, int timeFormat) {
  m_nDateFormat = dateFormat;
  m_nTimeFormat = timeFormat;
}

void PreviewPicStream::ModifyPoint(QPoint& p, int w, int h) const {
  // The right and bottom edges are held first and zero last, so a label larger than the widget
  // ends at 0 instead of a negative position. For a widget 400 wide and a label 100 wide, x 350
  // becomes 300.
  if (p.x() > width() - w) p.setX(width() - w);
  if (p.y() > height() - h) p.setY(height() - h);
  if (p.x() < 0) p.setX(0);
  if (p.y() < 0) p.setY(0);
}

void PreviewPicStream::InitPos(const QString& name, QPoint namePos, QPoint timePos) {
  m_pNameLab->setText(name);
  // The label must have its new size before ModifyPoint() is given its width and height.
  m_pNameLab->adjustSize();
  m_pNameLab->setMinimumSize(m_pNameLab->size());
  ModifyPoint(namePos, m_pNameLab->width(), m_pNameLab->height());
  m_pNameLab->move(namePos);
  m_namePos = namePos;
  ModifyPoint(timePos, m_pTimeLab->width(), m_pTimeLab->height());
  m_pTimeLab->move(timePos);
  m_timePos = timePos;
  // Refreshes the press areas; without this a drag would still look for the labels at their former
  // places.
  m_nameRect = m_pNameLab->geometry();
  m_timeRect = m_pTimeLab->geometry();
}

void PreviewPicStream::setPreviewID(devBase* device, void* session) {
  m_pDev = device;
  m_pPreviewID = session;
}

void PreviewPicStream::HideOrShowLab(bool show) {
  m_pNameLab->setVisible(show);
  m_pTimeLab->setVisible(show);
}

bool PreviewPicStream::event(QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(e);
    // A release is not handled, so the drag state is cleared at the next press. Without mouse
    // tracking, moves arrive only while a button is held.
    m_bDrag = false;
    m_nDragLabel = -1;
    m_lastPos = rounded(mouse->localPos());
    // Where the labels overlap, the name wins.
    if (m_nameRect.contains(m_lastPos)) {
      m_bDrag = true;
      m_nDragLabel = 0;
    } else if (m_timeRect.contains(m_lastPos)) {
      m_bDrag = true;
      m_nDragLabel = 1;
    }
  } else if (e->type() == QEvent::MouseMove && m_bDrag) {
    auto* mouse = static_cast<QMouseEvent*>(e);
    const QPoint current = rounded(mouse->localPos());
    QLabel* label = m_nDragLabel == 0 ? m_pNameLab : m_pTimeLab;
    const QPoint candidate = label->pos() + (current - m_lastPos);
    // A step that would leave the picture is refused whole and m_lastPos stays, so the label keeps
    // its offset to the pointer. With the label at x 5, a move from 10 to 0 gives -5 and is
    // refused; a further move to 8 gives 3 and is taken.
    if (candidate.x() < 0 || candidate.x() > width() - label->width() || candidate.y() < 0 ||
        candidate.y() > height() - label->height())
      return false;
    label->move(candidate);
    if (m_nDragLabel == 0) {
      m_namePos = candidate;
      m_nameRect = label->geometry();
    } else {
      m_timePos = candidate;
      m_timeRect = label->geometry();
    }
    m_lastPos = current;
  }
  return QWidget::event(e);
}

void PreviewPicStream::paintEvent(QPaintEvent* e) {
  if (!m_image.isNull()) {
    QPainter painter(this);
    // The whole image is fitted to the widget's size without regard to its proportions.
    painter.drawImage(QRect(0, 0, width(), height()), m_image, m_image.rect());
  }
  QWidget::paintEvent(e);
}
