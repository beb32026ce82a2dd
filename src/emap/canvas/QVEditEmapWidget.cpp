#include "emap/canvas/QVEditEmapWidget.h"

#include <QMetaType>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QWheelEvent>
#include <cmath>

#include "emap/canvas/EmapCanvasLog.h"
#include "emap/canvas/QVEmapBlinker.h"
#include "emap/canvas/QVEmapGeometry.h"
#include "emap/canvas/Widget_emap_Object.h"
#include "emap/canvas/Widget_emap_movePanel.h"
#include "emap/canvas/widget_emap_thumbnails_preview.h"
#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/data/QVEmapViewSave.h"

namespace {

bool canvasNear(double value, double limit) { return value > -limit && value < limit; }

bool canvasFinitePositive(double value) { return std::isfinite(value) && value > 0; }

}  // namespace

QVEditEmapWidget::QVEditEmapWidget(QWidget* parent, DataBaseWrap* db) : QWidget(parent), m_db(db) {
  qRegisterMetaType<QList<quint64>>("QList<quint64>");
  m_blinker = new QVEmapBlinker(this);
  m_wholeArea = new QWidget(this);
  m_wholeArea->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_wholeArea->lower();
  m_pMovePanel = new Widget_emap_movePanel(this);
  m_pMovePanel->hide();
  m_pThumbnailsPreview = new widget_emap_thumbnails_preview(this, db);
  m_pThumbnailsPreview->hide();
  CreatConnection();
  setAcceptDrops(true);
}

QVEditEmapWidget::~QVEditEmapWidget() { saveStateToDB(); }

void QVEditEmapWidget::CreatConnection() {
  connect(m_pMovePanel, &Widget_emap_movePanel::forwordToLeft, this, &QVEditEmapWidget::forwordToLeft);
  connect(m_pMovePanel, &Widget_emap_movePanel::forwordToUp, this, &QVEditEmapWidget::forwordToUp);
  connect(m_pMovePanel, &Widget_emap_movePanel::forwordToDown, this, &QVEditEmapWidget::forwordToDown);
  connect(m_pMovePanel, &Widget_emap_movePanel::forwordToRight, this, &QVEditEmapWidget::forwordToRight);
  connect(m_pMovePanel, &Widget_emap_movePanel::fullScreen, this, &QVEditEmapWidget::fullScreen);
  connect(m_pMovePanel, &Widget_emap_movePanel::larger, this, &QVEditEmapWidget::largerres);
  connect(m_pMovePanel, &Widget_emap_movePanel::smaller, this, &QVEditEmapWidget::smaller);
  connect(m_pMovePanel, &Widget_emap_movePanel::valueChangedReq, this, &QVEditEmapWidget::valueChangedRes);
  connect(m_pThumbnailsPreview, &widget_emap_thumbnails_preview::updateEditEmapRequest, this,
          &QVEditEmapWidget::updateEditEmapRes);
  connect(m_pThumbnailsPreview, &widget_emap_thumbnails_preview::objectStored, this,
          [this](Widget_emap_Object* object) { m_changes.remember(*object->getEmapObject()); });
}

QSizeF QVEditEmapWidget::areaSize() const { return m_pThumbnailsPreview->getFullWidgetWidget()->size(); }

QSizeF QVEditEmapWidget::pictureSize() const { return m_emapPixmap.size(); }

QList<Widget_emap_Object*> QVEditEmapWidget::objectWidgets() const { return m_pThumbnailsPreview->objects(); }

QList<const QVEmapObject*> QVEditEmapWidget::records() const {
  QList<const QVEmapObject*> out;
  for (Widget_emap_Object* object : m_pThumbnailsPreview->objects()) out << object->getEmapObject();
  return out;
}

void QVEditEmapWidget::init(QVEmap* map, int width, int height) {
  m_pEmap = map;
  m_bEditMode = true;
  m_emapPixmap = QPixmap();
  if (map && !m_emapPixmap.load(map->Path)) {
    // Nothing is drawn; the objects are still placed.
    qCWarning(lcEmapCanvas) << "e-map" << map->ID << "picture not readable:" << map->Path;
    m_emapPixmap = QPixmap();
  }
  m_pThumbnailsPreview->init(map, m_emapPixmap);
  const double saved = map ? map->ZoomRate : 0;
  if (canvasNear(saved, 1e-9)) {
    // A map never closed on a canvas may still hold objects (placed on a
    // canvas that never closed): they show too.
    caculateComparedRate(width, height);
    createWidget(width);
    if (map) loadObjects();
    caculateoutPutImageRect(width, height);
  } else {
    m_dZoomRate = saved > 1e-9 ? saved : m_dComparedRate;
    caculateComparedRate(width, height);
    createWidget(width);
    restoreEmapInitStateFromDb(width, height);
  }
  m_pThumbnailsPreview->raise();
  m_pMovePanel->raise();
  update();
}

void QVEditEmapWidget::caculateComparedRate(int width, int height) {
  const double w = width == 0 ? this->width() : width;
  const double h = height == 0 ? this->height() : height;
  m_dComparedRate = QVEmapGeometry::fitRate(w, h, pictureSize());
}

void QVEditEmapWidget::setSlider(int value) { m_pMovePanel->getSlider()->setValue(value); }

void QVEditEmapWidget::createWidget(int width) {
  m_pMovePanel->move(10, 10);
  m_pMovePanel->show();
  if (m_dZoomRate > 1e-12) {
    setSlider(QVEmapGeometry::toInt(m_dZoomRate * 100));
  } else {
    setSlider(QVEmapGeometry::fitValue(m_dComparedRate));
    m_dZoomRate = m_dComparedRate;
  }
  const int w = width == 0 ? this->width() : width;
  m_pThumbnailsPreview->move(w - m_pThumbnailsPreview->width(), this->height() - m_pThumbnailsPreview->height());
  m_pThumbnailsPreview->show();
  setStyle();
}

void QVEditEmapWidget::setStyle() {
  setObjectName(QStringLiteral("Emap_edit"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool QVEditEmapWidget::caculateoutPutImageRect(int width, int height) {
  if (!m_pThumbnailsPreview) return false;
  const double w = (width == 0 && height == 0) ? this->width() : width;
  const double h = (width == 0 && height == 0) ? this->height() : height;
  const QVEmapOutput out =
      QVEmapGeometry::outputRect(w, h, size(), pictureSize(), m_dZoomRate, areaSize());
  m_outPutImageRect = out.rect;
  m_pThumbnailsPreview->setInputParam(out.windowWidth, out.windowHeight, 0, 0);
  return true;
}

bool QVEditEmapWidget::caculateoutPutImageRectForRestore(int width, int height) {
  if (!m_pThumbnailsPreview) return false;
  const double w = (width == 0 && height == 0) ? this->width() : width;
  const double h = (width == 0 && height == 0) ? this->height() : height;
  m_outPutImageRect = QVEmapGeometry::outputRect(w, h, size(), pictureSize(), m_dZoomRate, areaSize()).rect;
  m_pThumbnailsPreview->restorLastStatus();
  return true;
}

void QVEditEmapWidget::updateEditEmapRes() {
  m_srcImageRect = QVEmapGeometry::sourceRect(m_pThumbnailsPreview->viewWindow(), areaSize(), pictureSize());
  update();
  updateEmapObjectsShow();
}

void QVEditEmapWidget::updateEmapObjectsShow() {
  m_pThumbnailsPreview->updateEmapObjectsShow();
  // The whole canvas is repainted for a new view anyway. Marking it all as
  // uncovered first lets each object's move add nothing to the region to
  // repaint; without it every move merges one more rectangle into that
  // region, and hundreds of objects cost more than the paint itself.
  m_wholeArea->setGeometry(m_wholeArea->x() == 0 ? 1 : 0, 0, width(), height());
  for (Widget_emap_Object* object : m_pThumbnailsPreview->objects())
    if (!object->isHidden()) caculateEmapObjectsShowPos(object);
}

void QVEditEmapWidget::caculateEmapObjectsShowPos(Widget_emap_Object* object) {
  if (!m_pThumbnailsPreview->objects().contains(object) || !object->getEmapObject()) return;
  const QVEmapObject* record = object->getEmapObject();
  const auto at = QVEmapGeometry::objectTopLeft(QPointF(record->CoordinateX, record->CoordinateY),
                                                m_pThumbnailsPreview->viewWindow(), m_outPutImageRect);
  if (at && object->pos() != *at) object->move(*at);
}

void QVEditEmapWidget::paintEvent(QPaintEvent*) {
  if (m_emapPixmap.isNull() || m_outPutImageRect.isEmpty() || m_srcImageRect.isEmpty()) return;
  QPainter painter(this);
  painter.drawPixmap(m_outPutImageRect, m_emapPixmap, m_srcImageRect);
}

void QVEditEmapWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  caculateComparedRate(width(), height());
  caculateoutPutImageRect(0, 0);
  m_pThumbnailsPreview->move(width() - m_pThumbnailsPreview->width(), height() - m_pThumbnailsPreview->height());
}

void QVEditEmapWidget::valueChangedRes(int value) {
  m_dZoomRate = value / 100.0;
  caculateoutPutImageRect(0, 0);
}

void QVEditEmapWidget::largerres() { setSlider(QVEmapGeometry::zoomInValue(m_dZoomRate)); }

void QVEditEmapWidget::smaller() { setSlider(QVEmapGeometry::zoomOutValue(m_dZoomRate)); }

void QVEditEmapWidget::fullScreen() { setSlider(QVEmapGeometry::fitValue(m_dComparedRate)); }

void QVEditEmapWidget::wheelEvent(QWheelEvent* event) {
  setSlider(QVEmapGeometry::wheelValue(m_dZoomRate, event->angleDelta().y()));
  event->accept();
}

void QVEditEmapWidget::pan(double dx, double dy) {
  const QRectF& window = m_pThumbnailsPreview->viewWindow();
  m_pThumbnailsPreview->setInputParam(window.width(), window.height(), dx, dy);
}

void QVEditEmapWidget::forwordToLeft() { pan(-3, 0); }
void QVEditEmapWidget::forwordToRight() { pan(3, 0); }
void QVEditEmapWidget::forwordToUp() { pan(0, -3); }
void QVEditEmapWidget::forwordToDown() { pan(0, 3); }

bool QVEditEmapWidget::inOverviewArea(const QPoint& p) const {
  const QSizeF area = areaSize();
  return p.x() >= width() - area.width() && p.x() <= width() - 1 && p.y() >= height() - area.height() &&
         p.y() <= height() - 1;
}

void QVEditEmapWidget::ProcessEmapObjectPress() {
  auto* object = qobject_cast<Widget_emap_Object*>(sender());
  if (!object || !m_pThumbnailsPreview->objects().contains(object)) return;
  if (Widget_emap_Object* previous = m_pThumbnailsPreview->selected()) previous->clearMousePress();
  m_pThumbnailsPreview->setSelected(object);
  object->setEmapObjectOnly();
  object->raise();
  m_pThumbnailsPreview->raise();
  object->mousePress();
  const QVEmapObject* record = object->getEmapObject();
  emit showEditEmapObjectButton(m_bEditMode, record ? record->Type : -1);
  emit pressEmaoObjectReq(record ? record->ChannelID : 0);
}

void QVEditEmapWidget::mousePressEvent(QMouseEvent* event) {
  if (Widget_emap_Object* selected = m_pThumbnailsPreview->selected()) selected->clearMousePress();
  m_pThumbnailsPreview->setSelected(nullptr);
  emit showEditEmapObjectButton(m_bEditMode, -1);
  const QPoint p = event->localPos().toPoint();
  if (inOverviewArea(p)) {
    m_lastMovePos = QPoint(-1, -1);
    event->ignore();
  } else if (rect().contains(p)) {
    m_lastMovePos = p;
    event->accept();
  }
}

void QVEditEmapWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->localPos().toPoint();
  if (m_pThumbnailsPreview->selected()) {
    moveSelected(p);
    return;
  }
  if (inOverviewArea(p) || m_lastMovePos == QPoint(-1, -1) || canvasNear(m_dComparedRate, 1e-10)) return;
  const QSizeF picture = pictureSize();
  if (width() > picture.width() * m_dZoomRate && height() > picture.height() * m_dZoomRate) return;
  if (!rect().contains(p)) return;
  const QRectF& window = m_pThumbnailsPreview->viewWindow();
  const QPointF step = QVEmapGeometry::dragStep(m_lastMovePos, p, window.size(), size());
  m_pThumbnailsPreview->setInputParam(window.width(), window.height(), step.x(), step.y());
  m_lastMovePos = p;
}

void QVEditEmapWidget::moveSelected(const QPoint& p) {
  Widget_emap_Object* selected = m_pThumbnailsPreview->selected();
  if (!selected->isPressed() || !m_bEditMode || !m_outPutImageRect.contains(p)) return;
  selected->move(p - QPoint(QVEmapGeometry::kObjectOffset, QVEmapGeometry::kObjectOffset));
  const auto mapPoint =
      QVEmapGeometry::mapPointOf(p, m_pThumbnailsPreview->viewWindow(), m_outPutImageRect, true);
  if (mapPoint && selected->getEmapObject()) {
    selected->getEmapObject()->CoordinateX = mapPoint->x();
    selected->getEmapObject()->CoordinateY = mapPoint->y();
  }
}

Widget_emap_Object* QVEditEmapWidget::objectAt(const QPoint& p) const {
  for (QWidget* child = childAt(p); child && child != this; child = child->parentWidget()) {
    auto* object = qobject_cast<Widget_emap_Object*>(child);
    if (object && m_pThumbnailsPreview->objects().contains(object)) return object;
  }
  return nullptr;
}

void QVEditEmapWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (Widget_emap_Object* object = objectAt(event->localPos().toPoint())) {
    const QRectF& window = m_pThumbnailsPreview->viewWindow();
    const QVEmapObject* record = object->getEmapObject();
    if (record)
      m_pThumbnailsPreview->saveEmapobjectPos(record->CoordinateX - window.x(), record->CoordinateY - window.y(),
                                              object);
  }
  event->accept();
}

void QVEditEmapWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

bool QVEditEmapWidget::restoreEmapInitStateFromDb(int width, int height) {
  if (!m_pEmap) return false;
  m_dZoomRate = m_pEmap->ZoomRate > 0 ? m_pEmap->ZoomRate : m_dComparedRate;
  loadObjects();
  // A window saved without a size (a row written elsewhere) would place
  // every object at no finite point: the whole map shows instead.
  const QRectF saved(m_pEmap->CoordinateX, m_pEmap->CoordinateY, m_pEmap->Width, m_pEmap->Height);
  const bool usable = std::isfinite(saved.x()) && std::isfinite(saved.y()) && canvasFinitePositive(saved.width()) &&
                      canvasFinitePositive(saved.height());
  m_pThumbnailsPreview->setViewWindow(usable ? saved : QRectF(QPointF(0, 0), areaSize()));
  caculateoutPutImageRectForRestore(width, height);
  return true;
}

void QVEditEmapWidget::loadObjects() {
  QList<Widget_emap_Object*>& objects = m_pThumbnailsPreview->objects();
  qDeleteAll(objects);
  objects.clear();
  m_pThumbnailsPreview->setSelected(nullptr);
  m_records.clear();
  m_changes.clear();
  QVEmapObjectList read;
  if (!QVEmapObjectTable(m_db).getEmapObjectsByEmapID(m_pEmap->ID, read))
    qCWarning(lcEmapCanvas) << "e-map" << m_pEmap->ID << "objects not read";
  for (auto& record : read) {
    m_changes.remember(*record);
    auto* object = new Widget_emap_Object(record.get(), this, m_blinker);
    object->show();
    objects.append(object);
    connect(object, &Widget_emap_Object::eMapObjectPress, this, &QVEditEmapWidget::ProcessEmapObjectPress);
    m_records.push_back(std::move(record));
  }
}

void QVEditEmapWidget::saveStateToDB() {
  if (!m_pEmap) return;
  const QRectF& window = m_pThumbnailsPreview->viewWindow();
  m_pEmap->ZoomRate = m_dZoomRate;
  m_pEmap->CoordinateX = window.x();
  m_pEmap->CoordinateY = window.y();
  m_pEmap->Width = window.width();
  m_pEmap->Height = window.height();
  const QList<const QVEmapObject*> all = records();
  const QList<const QVEmapObject*> changed = m_changes.changed(all);
  if (QVEmapViewSave(m_db).save(*m_pEmap, changed))
    for (const QVEmapObject* record : changed) m_changes.remember(*record);
}
