/*
 * Paints a small picture of the map with the view window over it and lets the window be dragged. A
 * picture, read from the map's path or handed in by the caller, passes through setPicture(), which
 * scales it once for paintArea(). The rectangle in m_window is the state shared by both
 * directions: the canvas sets it through setInputParam(), the mouse moves it in the event filter,
 * and both end in updateEditEmapRequest(). Its corner also turns an object's offset in the view
 * into the map position that is stored.
 */
#include "emap/canvas/widget_emap_thumbnails_preview.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "core/services/QVResourcePaths.h"
#include "emap/canvas/EmapCanvasLog.h"
#include "emap/canvas/Widget_emap_Object.h"
#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"
#include "emap/data/QVEmapObjectTable.h"

widget_emap_thumbnails_preview::widget_emap_thumbnails_preview(QWidget* parent, DataBaseWrap* db)
    : QWidget(parent), m_db(db) {
  build();
}

widget_emap_thumbnails_preview::widget_emap_thumbnails_preview(QVEmap* map, QWidget* parent, DataBaseWrap* db)
    : QWidget(parent), m_db(db), m_map(map) {
  // The widgets must be built before the picture is read, since setPicture() repaints m_area.
  build();
  readPicture();
}

widget_emap_thumbnails_preview::~widget_emap_thumbnails_preview() = default;

void widget_emap_thumbnails_preview::build() {
  setObjectName(QStringLiteral("widget_emap_thumbnails_preview"));
  setFixedSize(230, 180);
  auto* row = new QHBoxLayout(this);
  row->setObjectName(QStringLiteral("horizontalLayout"));
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  // The stretch takes the width the others leave: 230 - 15 - 210 = 5 pixels while the area is
  // open. When the area is hidden it grows and pushes the toggle button to the right edge.
  row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_toggle = new QToolButton(this);
  m_toggle->setObjectName(QStringLiteral("emapHideShowBtn"));
  m_toggle->setFixedSize(15, 45);
  m_toggle->setIconSize(QSize(15, 44));
  m_toggle->setCheckable(true);
  m_toggle->setChecked(true);
  m_toggle->setIcon(QIcon(pngResUrl(QStringLiteral("emap/collapse"), PngSuffix::Append)));
  row->addWidget(m_toggle);
  m_area = new QWidget(this);
  m_area->setObjectName(QStringLiteral("m_Fullwidget"));
  m_area->setFixedSize(kAreaWidth, kAreaHeight);
  row->addWidget(m_area);
  m_area->installEventFilter(this);
  resetWindow();
  connect(m_toggle, &QToolButton::clicked, this, &widget_emap_thumbnails_preview::showPanel);
}

// The rectangle is the whole panel, 230 wide against the area's 210. The event filter hands the
// same width and height to isOriginRect() to recognise a window that is still at this start.
void widget_emap_thumbnails_preview::resetWindow() { m_window.setRect(QRectF(0, 0, width(), height())); }

void widget_emap_thumbnails_preview::init(QVEmap* map) {
  // The other overload does the reset with an empty picture; the map's own is then loaded, which
  // needs m_map already set.
  init(map, QPixmap());
  readPicture();
}

void widget_emap_thumbnails_preview::init(QVEmap* map, const QPixmap& picture) {
  // Only the selection is dropped; the list of object widgets stays as it is.
  m_selected = nullptr;
  m_map = map;
  resetWindow();
  setPicture(picture);
}

void widget_emap_thumbnails_preview::readPicture() {
  // With no map or an empty path the pixmap stays null, and the area is drawn without a picture
  // and without a warning. Only a failed load is logged.
  m_picture = QPixmap();
  if (m_map && !m_map->Path.isEmpty() && !m_picture.load(m_map->Path))
    qCWarning(lcEmapCanvas) << "e-map" << m_map->ID << "picture not readable:" << m_map->Path;
  setPicture(m_picture);
}

void widget_emap_thumbnails_preview::setPicture(const QPixmap& picture) {
  m_picture = picture;
  // The aspect ratio is given up so that area pixels serve as map units: a 420 x 180 picture is
  // squeezed to 210 x 180, and its point at x 200 lies at 100.
  m_thumbnail = picture.isNull() ? QPixmap()
                                 : picture.scaled(kAreaWidth, kAreaHeight, Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation);
  m_area->update();
}

void widget_emap_thumbnails_preview::setPicLable(QVEmap* map) {
  // Only the record is exchanged: the picture, the view window and the selection stay those of the
  // previous map.
  m_map = map;
  m_area->update();
}

void widget_emap_thumbnails_preview::setStyle() { m_area->setObjectName(QStringLiteral("EMapFullwidget")); }

void widget_emap_thumbnails_preview::setInputParam(double width, double height, double dx, double dy) {
  m_window.setInputParam(width, height, dx, dy);
  m_area->update();
  emit updateEditEmapRequest();
}

void widget_emap_thumbnails_preview::restorLastStatus() {
  // The window is not changed here; its present state is announced again so that listeners redraw
  // from it.
  emit updateEditEmapRequest();
  m_area->update();
}

void widget_emap_thumbnails_preview::saveEmapobjectPos(double x, double y, Widget_emap_Object* object) {
  if (!object || !object->getEmapObject()) return;
  // The small tolerance absorbs rounding around zero. Offsets (0, 5) are stored, while (0, 0) and
  // (-1, 5) are dropped.
  if ((qAbs(x) < 1e-14 && qAbs(y) < 1e-14) || x < -1e-14 || y < -1e-14) return;
  QVEmapObject* record = object->getEmapObject();
  // With the window's corner at (50, 30), an offset of (12, 8) is stored as (62, 38).
  record->CoordinateX = x + m_window.rect().x();
  record->CoordinateY = y + m_window.rect().y();
  // The record in memory already holds the new position at this point; objectStored() follows only
  // when the table call returns true.
  if (QVEmapObjectTable(m_db).modifyEmapObject(*record)) emit objectStored(object);
}

void widget_emap_thumbnails_preview::showPanel(bool) {
  // The area's own visibility decides, not the button's checked state, so a direct call toggles
  // too, whatever argument it passes.
  if (m_area->isVisible()) {
    m_area->hide();
    m_toggle->setIcon(QIcon(pngResUrl(QStringLiteral("emap/expand"), PngSuffix::Append)));
  } else {
    m_area->show();
    m_area->update();
    m_toggle->setIcon(QIcon(pngResUrl(QStringLiteral("emap/collapse"), PngSuffix::Append)));
  }
}

bool widget_emap_thumbnails_preview::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_area) return false;
  switch (event->type()) {
    case QEvent::Paint:
      paintArea();
      // True keeps the event from the area's own handler, as the painting is complete.
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint p = mouse->localPos().toPoint();
      bool accepted = false;
      if (event->type() == QEvent::MouseButtonPress) {
        if (m_window.contains(p)) {
          // The press notes where the drag begins; the moves that follow are passed to dragTo()
          // together with this point.
          m_lastDrag = p;
          accepted = true;
        }
      } else if (m_window.dragTo(p, m_lastDrag)) {
        m_area->update();
        emit updateEditEmapRequest();
        accepted = true;
      }
      // The window of a fresh overview covers the panel: it cannot be
      // dragged, and presses go on to the canvas beneath.
      if (m_window.isOriginRect(width(), height())) {
        m_lastDrag = QPoint(0, 0);
        accepted = false;
      }
      // The flag decides where the event goes next: an accepted one ends here, an ignored one is
      // offered by Qt to the parent widgets although the filter returns true.
      mouse->setAccepted(accepted);
      return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // Releases and double clicks are not used here and travel on to the parents.
      event->ignore();
      return true;
    default:
      return false;
  }
}

void widget_emap_thumbnails_preview::paintArea() {
  QPainter painter(m_area);
  const int w = m_area->width();
  const int h = m_area->height();
  if (!m_thumbnail.isNull()) painter.drawPixmap(QRect(0, 0, w, h), m_thumbnail);
  painter.setPen(QPen(Qt::black, 5));
  // An alpha of 76 out of 255 covers about 30 percent, so the map stays visible under the window.
  painter.setBrush(QColor(137, 52, 242, 76));
  painter.drawRect(m_window.rect());
  painter.setBrush(Qt::NoBrush);
  // The frame comes last and so lies over the window's edges. The 5-pixel pen is centred on the
  // border, so its outer part is clipped.
  painter.drawLine(0, 0, w - 1, 0);
  painter.drawLine(w - 1, h - 1, w - 1, 0);
  painter.drawLine(w - 1, h - 1, 0, h - 1);
  painter.drawLine(0, 0, 0, h - 1);
}
