/*
 * Draws a map object and turns left clicks on it into signals. The drawing happens in the child
 * m_area, whose paint events an event filter catches and answers with a cached pixmap, m_face.
 * Setters change a field and drop that pixmap through redraw(), while changes made directly to the
 * record are noticed by comparing faceKey() at the next paint. The alarm calls drive the icon
 * labels and switch the widget between its narrow and wide widths.
 */
#include "emap/canvas/Widget_emap_Object.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include "emap/canvas/QVEmapBlinker.h"
#include "emap/canvas/QVEmapPictures.h"
#include "emap/canvas/QVLabelForAlarm.h"
#include "emap/data/QVEmapObject.h"

namespace {

constexpr int kAlarmIconSize = 24;
// Names, places and kAlarmKinds are read with the same index, so a new kind needs an entry at the
// same position in each. The icon columns start at x 60 and 84; with 24-pixel icons the second
// ends at 108, the wide width.
const char* const kAlarmIconNames[] = {"m_motion", "m_inputIO", "m_covered", "m_PIR", "m_intelligent"};
const QPoint kAlarmIconPlaces[] = {{60, 0}, {60, 24}, {60, 48}, {84, 0}, {84, 24}};

}  // namespace

Widget_emap_Object::Widget_emap_Object(QVEmapObject* record, QWidget* parent, QVEmapBlinker* blinker)
    : QWidget(parent), m_pEmapObject(record) {
  if (!blinker) blinker = new QVEmapBlinker(this);
  setObjectName(QStringLiteral("Widget_emap_Object"));
  setWindowTitle(QStringLiteral("Form"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setMinimumSize(kWideWidth, kHeight);
  setMaximumSize(110, 78);
  m_area = new QWidget(this);
  m_area->setObjectName(QStringLiteral("m_Emapobject"));
  m_area->setGeometry(0, 0, kNarrowWidth, kHeight);
  m_area->setMaximumSize(kNarrowWidth, 76);
  for (size_t i = 0; i < m_alarmIcons.size(); ++i) {
    auto* icon = new QVLabelForAlarm(this, blinker);
    icon->setObjectName(QString::fromLatin1(kAlarmIconNames[i]));
    icon->setFixedSize(kAlarmIconSize, kAlarmIconSize);
    icon->move(kAlarmIconPlaces[i]);
    icon->m_nAlarmType = kAlarmKinds[i];
    // An explicitly hidden child stays hidden when its parent is shown, so an icon appears only
    // after setHotSpotWithLight() shows it.
    icon->hide();
    m_alarmIcons[i] = icon;
  }
  m_paintColor = colorOfName(record ? record->ColorName : QString());
  // The name and colour are copies: a later change in the record reaches the face only through the
  // setters, while the tooltip is read from the record itself.
  m_strName = record ? record->Name : QString();
  // Fixing the sizes replaces the minimum and maximum set above, so the widget starts 60 wide
  // although the minimum was 108.
  setFixedWidth(kNarrowWidth);
  setFixedHeight(kHeight);
  m_area->installEventFilter(this);
  updatehotSpotToolTips();
}

Widget_emap_Object::~Widget_emap_Object() = default;

QColor Widget_emap_Object::colorOfName(const QString& name) {
  // An unknown name (a region's colour stored as the text the operator saw
  // in another language) draws in black rather than in no colour at all.
  const QColor color(name.trimmed().isEmpty() ? QStringLiteral("Black") : name.trimmed());
  return color.isValid() ? color : QColor(Qt::black);
}

QString Widget_emap_Object::getObjectNameDrawText(const QString& name) {
  // "Entrance" has 8 characters and stays whole; "Warehouse" has 9 and becomes "Wareh...".
  return name.size() >= 9 ? name.left(5) + QStringLiteral("...") : name;
}

void Widget_emap_Object::redraw() {
  // A null face forces paintArea() to draw anew. Selection, colour and name need this because
  // faceKey() does not cover them.
  m_face = QPixmap();
  m_area->update();
}

void Widget_emap_Object::mousePress() {
  m_bPressed = true;
  redraw();
}

void Widget_emap_Object::clearMousePress() {
  m_bPressed = false;
  redraw();
}

void Widget_emap_Object::setpaintColor(const QColor& color) {
  m_paintColor = color;
  redraw();
}

void Widget_emap_Object::setEmapObjectName(const QString& name) {
  m_strName = name;
  redraw();
}

void Widget_emap_Object::setPicType(int picType) {
  // The cast keeps the value within 0 to 255, the span faceKey() leaves for it beside the type.
  if (m_pEmapObject) m_pEmapObject->picType = quint8(picType);
  redraw();
}

void Widget_emap_Object::updatehotSpotToolTips() {
  m_area->setToolTip(m_pEmapObject ? m_pEmapObject->Name : QString());
}

QVLabelForAlarm* Widget_emap_Object::alarmIcon(int alarmKind) const {
  // The position in kAlarmKinds is the position in m_alarmIcons: kind 9 is found at index 2 and
  // gives the third icon.
  for (size_t i = 0; i < kAlarmKinds.size(); ++i)
    if (kAlarmKinds[i] == alarmKind) return m_alarmIcons[i];
  return nullptr;
}

void Widget_emap_Object::setHotSpotWithLight(int alarmKind, bool on) {
  if (QVLabelForAlarm* icon = alarmIcon(alarmKind)) {
    // Setting the picture before the blinking starts shows the alarm at once instead of at the
    // next blink step.
    icon->showPicture(on);
    icon->show();
    icon->timerStart(on);
  }
  setFixedWidth(kWideWidth);
  update();
}

void Widget_emap_Object::setEmapObjectOnly() {
  for (QVLabelForAlarm* icon : m_alarmIcons) icon->hide();
  setFixedWidth(kNarrowWidth);
  update();
}

void Widget_emap_Object::clearAlarmLight() {
  setFixedWidth(kNarrowWidth);
  for (QVLabelForAlarm* icon : m_alarmIcons) {
    icon->showPicture(false);
    icon->hide();
  }
  for (QVLabelForAlarm* icon : m_alarmIcons) icon->timerStart(false);
}

bool Widget_emap_Object::parentInPreview() const {
  const QWidget* canvas = parentWidget();
  if (!canvas) return false;
  const QVariant editMode = canvas->property("editMode");
  // A canvas without the property gives an invalid variant and does not count as preview; only an
  // editMode that is present and false does.
  return editMode.isValid() && !editMode.toBool();
}

bool Widget_emap_Object::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_area && event->type() == QEvent::Paint) paintArea();
  // False lets m_area handle the event too. A plain QWidget paints nothing of its own over the
  // face and ignores mouse presses, which then reach this widget's handlers.
  return false;
}

void Widget_emap_Object::paintArea() {
  // The face is drawn once and then copied: a zoom or a pan moves hundreds
  // of objects at every frame, and laying out their names each time would
  // cost more than the map picture itself.
  const qreal ratio = m_area->devicePixelRatioF();
  // Sizes are compared in device pixels: at a ratio of 1.5 the 60 x 74 area needs a face of 90 x
  // 111, so a changed screen scale also redraws it.
  if (m_face.isNull() || m_face.size() != m_area->size() * ratio || m_faceType != faceKey()) {
    m_face = QPixmap(m_area->size() * ratio);
    m_face.setDevicePixelRatio(ratio);
    m_face.fill(Qt::transparent);
    // This painter ends with the block, before the finished pixmap is drawn below. Its font must
    // be set by hand, since a painter on a pixmap does not take over the widget's.
    QPainter face(&m_face);
    face.setFont(m_area->font());
    drawFace(face);
    m_faceType = faceKey();
  }
  QPainter painter(m_area);
  painter.drawPixmap(0, 0, m_face);
}

int Widget_emap_Object::faceKey() const {
  // Type 2 with icon 3 gives 515. Without a record the key is -1, the same as the initial
  // m_faceType.
  return m_pEmapObject ? m_pEmapObject->Type * 256 + m_pEmapObject->picType : -1;
}

void Widget_emap_Object::drawFace(QPainter& painter) {
  painter.setPen(m_paintColor);
  // With the area at 60 x 74 the marks start at x 10 and 44 and at y 0 and 49, just above and
  // below the icon, which fills y 5 to 48.
  const int w = m_area->width();
  const int h = m_area->height();
  if (m_bPressed) {
    // Outlines of 5 x 5 squares: drawRect of a 4 x 4 rectangle covers 5
    // pixels with a one-pixel pen.
    for (const QPoint corner : {QPoint(10, 0), QPoint(w - 16, 0), QPoint(10, h - 25), QPoint(w - 16, h - 25)})
      painter.drawRect(QRect(corner, QSize(4, 4)));
  }
  // The marks are already drawn here, so a selected widget without a record still shows them, but
  // no icon or name.
  if (!m_pEmapObject) return;
  const QPixmap icon =
      QVEmapPictures::pixmap(QVEmapPictures::objectIconName(m_pEmapObject->Type, m_pEmapObject->picType));
  if (!icon.isNull()) painter.drawPixmap(QRect(8, 5, 44, 44), icon);
  painter.drawText(QRect(0, 55, 60, 20), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   getObjectNameDrawText(m_strName));
}

void Widget_emap_Object::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // An ignored press is passed on by Qt to the parent widget.
    event->ignore();
    return;
  }
  // In preview a press also puts the alarm icons out, before the signal, so directly connected
  // receivers find them already cleared.
  if (parentInPreview()) clearAlarmLight();
  emit eMapObjectPress();
  event->accept();
}

void Widget_emap_Object::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // Qt delivers a normal press before the double click, so receivers get eMapObjectPress() first.
  emit eMapObjectDBPress();
  event->accept();
}
