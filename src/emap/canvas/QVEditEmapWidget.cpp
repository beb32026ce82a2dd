/*
 * Shows one map picture with its hot spots and hot regions as child widgets, and lets the operator
 * zoom, pan, place, edit and delete them. Zooming goes through the slider: its value sets
 * m_dZoomRate, the target rectangle is recomputed, and the thumbnail pane gets the new window
 * size. The pane's update request then leads to a new source rectangle, a repaint and a fresh
 * position for the objects. The pane holds the view window, the object list and the selection,
 * while this class owns the records. init() must run first, and the destructor saves the view and
 * the changed objects.
 */
#include "emap/canvas/QVEditEmapWidget.h"

#include <QDragEnterEvent>
#include <QMetaType>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QWheelEvent>
#include <cmath>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVEmapAlarmFeed.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "emap/canvas/EmapCanvasLog.h"
#include "emap/canvas/QVEmapBlinker.h"
#include "emap/canvas/QVEmapGeometry.h"
#include "emap/canvas/Widget_emap_Object.h"
#include "emap/canvas/Widget_emap_movePanel.h"
#include "emap/canvas/widget_emap_thumbnails_preview.h"
#include "emap/data/QVEMapsModel.h"
#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/data/QVEmapTable.h"
#include "emap/data/QVEmapViewSave.h"
#include "emap/dialogs/Widget_emap_addHotRegion.h"
#include "emap/dialogs/Widget_emap_modify_object.h"
#include "emap/tree/QVEmapChannelDrag.h"
#include <QTableWidget>
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "liveparts/QVPreviewVideoForEmap.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {

// Both bounds are exclusive, and a NaN is near nothing because its comparisons fail.
bool canvasNear(double value, double limit) { return value > -limit && value < limit; }

// Rejects zero, negative numbers, infinity and NaN, so a window side that passes can be divided
// by.
bool canvasFinitePositive(double value) { return std::isfinite(value) && value > 0; }

}  // namespace

QVEditEmapWidget::QVEditEmapWidget(QWidget* parent, DataBaseWrap* db) : QWidget(parent), m_db(db) {
  // A queued connection can copy its argument only if the type is registered under the name used
  // in the signature.
  qRegisterMetaType<QList<quint64>>("QList<quint64>");
  // One blinker serves the whole canvas; attachObject hands it to each object widget.
  m_blinker = new QVEmapBlinker(this);
  // An empty widget used only for its geometry. updateEmapObjectsShow shifts it between x 0 and x
  // 1, because setting a geometry the widget already has would change nothing. It lets the mouse
  // through and lies at the bottom, so it never hides an object or takes its clicks.
  m_wholeArea = new QWidget(this);
  m_wholeArea->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_wholeArea->lower();
  m_pMovePanel = new Widget_emap_movePanel(this);
  m_pMovePanel->hide();
  m_pThumbnailsPreview = new widget_emap_thumbnails_preview(this, db);
  m_pThumbnailsPreview->hide();
  // The connections need both child panes, so they are made after these exist.
  CreatConnection();
  setAcceptDrops(true);
}

// The save has to happen in this body: the pane with the view window is a child widget, and Qt
// deletes children later, in the base destructor.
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
  // The pane is the source of view changes: zooming and panning here only hand it numbers, and the
  // canvas follows when it sends this request.
  connect(m_pThumbnailsPreview, &widget_emap_thumbnails_preview::updateEditEmapRequest, this,
          &QVEditEmapWidget::updateEditEmapRes);
  // What the pane reports as stored becomes the state to compare with, so saveStateToDB does not
  // count it as changed again.
  connect(m_pThumbnailsPreview, &widget_emap_thumbnails_preview::objectStored, this,
          [this](Widget_emap_Object* object) { m_changes.remember(*object->getEmapObject()); });
  // The feed is one object for the process, so each canvas hears the alarms of channels it does
  // not show and filters them itself.
  connect(QVEmapAlarmFeed::instance(), &QVEmapAlarmFeed::alarmForEmap, this, &QVEditEmapWidget::processArrivedAlarm);
  connect(QVEmapAlarmFeed::instance(), &QVEmapAlarmFeed::allAlarmsCleared, this,
          &QVEditEmapWidget::processClearAllAlarmReq);
  // The group tree model belongs to device management: its signal is
  // reached by name.
  if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) {
    // A connection by name is checked only at run time, so the signal is looked up first. The
    // signature in SLOT also picks the overload that takes a channel list, not the one that
    // deletes the selection.
    if (tree->metaObject()->indexOfSignal("deleteItemForhotSpotDeleted(QList<quint64>)") >= 0)
      connect(tree, SIGNAL(deleteItemForhotSpotDeleted(QList<quint64>)), this, SLOT(deleteEmapObject(QList<quint64>)));
  }
}

// The size of the whole map in the thumbnail pane. The view window and the objects' coordinates
// are measured in this space, not in picture pixels or canvas pixels.
QSizeF QVEditEmapWidget::areaSize() const { return m_pThumbnailsPreview->getFullWidgetWidget()->size(); }

QSizeF QVEditEmapWidget::pictureSize() const { return m_emapPixmap.size(); }

QList<Widget_emap_Object*> QVEditEmapWidget::objectWidgets() const { return m_pThumbnailsPreview->objects(); }

// The pointers are borrowed from m_records and end with detachObject or loadObjects, so the list
// must not be kept.
QList<const QVEmapObject*> QVEditEmapWidget::records() const {
  QList<const QVEmapObject*> out;
  for (Widget_emap_Object* object : m_pThumbnailsPreview->objects()) out << object->getEmapObject();
  return out;
}

// A width or height of 0 stands for the widget's own size. The picture is loaded before anything
// else because the fit rate is computed from its size. The map is kept as a plain pointer and is
// written to on saving, so it must outlive the canvas.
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
  // A zoom rate of 0 means that no view was saved for this map: it opens fitted to the canvas.
  // Otherwise the saved zoom and window are brought back.
  if (canvasNear(saved, 1e-9)) {
    // A map never closed on a canvas may still hold objects (placed on a
    // canvas that never closed): they show too.
    caculateComparedRate(width, height);
    createWidget(width);
    // The objects come before the output rectangle, so that an update request sent by the pane
    // finds them in its list.
    if (map) loadObjects();
    caculateoutPutImageRect(width, height);
  } else {
    m_dZoomRate = saved > 1e-9 ? saved : m_dComparedRate;
    caculateComparedRate(width, height);
    createWidget(width);
    restoreEmapInitStateFromDb(width, height);
  }
  // Object widgets created above lie on top of their older siblings, so the two panes are lifted
  // over them again, the move panel last.
  m_pThumbnailsPreview->raise();
  m_pMovePanel->raise();
  update();
}

// Each side falls back to the widget on its own here, while caculateoutPutImageRect falls back
// only when both sides are 0.
void QVEditEmapWidget::caculateComparedRate(int width, int height) {
  const double w = width == 0 ? this->width() : width;
  const double h = height == 0 ? this->height() : height;
  m_dComparedRate = QVEmapGeometry::fitRate(w, h, pictureSize());
}

// Buttons, wheel and code all zoom through this one call. QSlider clamps the value to its range
// and emits nothing when it stays the same, so a repeated value causes no new layout.
void QVEditEmapWidget::setSlider(int value) { m_pMovePanel->getSlider()->setValue(value); }

// Places and shows the two panes, which the constructor has already made, and brings the slider in
// line with the zoom rate. The move panel goes to the upper left, the thumbnail pane to the lower
// right.
void QVEditEmapWidget::createWidget(int width) {
  m_pMovePanel->move(10, 10);
  m_pMovePanel->show();
  if (m_dZoomRate > 1e-12) {
    setSlider(QVEmapGeometry::toInt(m_dZoomRate * 100));
  } else {
    setSlider(QVEmapGeometry::fitValue(m_dComparedRate));
    // The slider holds whole percents, and a change that comes back through valueChangedRes would
    // leave the rounded rate. The exact fit rate is therefore set after it.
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

// Works out where on the canvas the picture is drawn and how large the visible window is at the
// current zoom. The window size goes to the pane with a shift of 0, so this call asks for no
// panning.
bool QVEditEmapWidget::caculateoutPutImageRect(int width, int height) {
  if (!m_pThumbnailsPreview) return false;
  const double w = (width == 0 && height == 0) ? this->width() : width;
  const double h = (width == 0 && height == 0) ? this->height() : height;
  const QVEmapOutput out =
      QVEmapGeometry::outputRect(w, h, size(), pictureSize(), m_dZoomRate, areaSize());
  // Set before the pane is called, because objects are placed inside this rectangle when its
  // update request arrives.
  m_outPutImageRect = out.rect;
  m_pThumbnailsPreview->setInputParam(out.windowWidth, out.windowHeight, 0, 0);
  return true;
}

// Uses the same rectangle as caculateoutPutImageRect but drops the computed window size: the
// window read from the map was set just before and must not be overwritten.
bool QVEditEmapWidget::caculateoutPutImageRectForRestore(int width, int height) {
  if (!m_pThumbnailsPreview) return false;
  const double w = (width == 0 && height == 0) ? this->width() : width;
  const double h = (width == 0 && height == 0) ? this->height() : height;
  m_outPutImageRect = QVEmapGeometry::outputRect(w, h, size(), pictureSize(), m_dZoomRate, areaSize()).rect;
  m_pThumbnailsPreview->restorLastStatus();
  return true;
}

// Translates the pane's window into the part of the picture to draw. It must be recomputed before
// the repaint, as paintEvent uses the stored rectangle and does no geometry of its own.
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
  // isHidden() is true only for a widget hidden itself, not for one whose parent is not shown yet,
  // so objects are placed even before the canvas appears. Hidden ones keep their old position
  // until an update finds them shown.
  for (Widget_emap_Object* object : m_pThumbnailsPreview->objects())
    if (!object->isHidden()) caculateEmapObjectsShowPos(object);
}

// Turns the record's map coordinates into a canvas position. If the geometry gives no point, the
// widget stays where it is.
void QVEditEmapWidget::caculateEmapObjectsShowPos(Widget_emap_Object* object) {
  if (!m_pThumbnailsPreview->objects().contains(object) || !object->getEmapObject()) return;
  const QVEmapObject* record = object->getEmapObject();
  const auto at = QVEmapGeometry::objectTopLeft(QPointF(record->CoordinateX, record->CoordinateY),
                                                m_pThumbnailsPreview->viewWindow(), m_outPutImageRect);
  if (at && object->pos() != *at) object->move(*at);
}

// Draws only the map, scaled from the source to the target rectangle; objects are child widgets
// and paint themselves. With no picture, or before the first layout, there is nothing to scale and
// the background stays.
void QVEditEmapWidget::paintEvent(QPaintEvent*) {
  if (m_emapPixmap.isNull() || m_outPutImageRect.isEmpty() || m_srcImageRect.isEmpty()) return;
  QPainter painter(this);
  painter.drawPixmap(m_outPutImageRect, m_emapPixmap, m_srcImageRect);
}

// The zoom rate is kept when the size changes. The fit rate is still refreshed, since fullScreen
// takes it later, and the thumbnail pane is moved back into its corner.
void QVEditEmapWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  caculateComparedRate(width(), height());
  caculateoutPutImageRect(0, 0);
  m_pThumbnailsPreview->move(width() - m_pThumbnailsPreview->width(), height() - m_pThumbnailsPreview->height());
}

// The slider counts in percent: 150 becomes a rate of 1.5.
void QVEditEmapWidget::valueChangedRes(int value) {
  m_dZoomRate = value / 100.0;
  caculateoutPutImageRect(0, 0);
}

// The zoom steps are computed from the current rate but returned as slider values. The rate itself
// changes when the slider reports back, so slider and picture stay in step.
void QVEditEmapWidget::largerres() { setSlider(QVEmapGeometry::zoomInValue(m_dZoomRate)); }

void QVEditEmapWidget::smaller() { setSlider(QVEmapGeometry::zoomOutValue(m_dZoomRate)); }

void QVEditEmapWidget::fullScreen() { setSlider(QVEmapGeometry::fitValue(m_dComparedRate)); }

void QVEditEmapWidget::wheelEvent(QWheelEvent* event) {
  // The sign of the vertical angle gives the direction of the wheel. Accepting the event keeps it
  // from reaching a parent that might scroll.
  setSlider(QVEmapGeometry::wheelValue(m_dZoomRate, event->angleDelta().y()));
  event->accept();
}

// The window keeps its size, and only the shift is passed on. Both shifts are in the thumbnail
// pane's units, so one step moves the picture further on the canvas the higher the zoom.
void QVEditEmapWidget::pan(double dx, double dy) {
  const QRectF& window = m_pThumbnailsPreview->viewWindow();
  m_pThumbnailsPreview->setInputParam(window.width(), window.height(), dx, dy);
}

void QVEditEmapWidget::forwordToLeft() { pan(-3, 0); }
void QVEditEmapWidget::forwordToRight() { pan(3, 0); }
void QVEditEmapWidget::forwordToUp() { pan(0, -3); }
void QVEditEmapWidget::forwordToDown() { pan(0, 3); }

// Tells whether a point lies in the lower right corner taken by the thumbnail pane. On a canvas of
// 800 by 600 with an area of 200 by 150, that is x from 600 to 799 and y from 450 to 599, both
// ends included.
bool QVEditEmapWidget::inOverviewArea(const QPoint& p) const {
  const QSizeF area = areaSize();
  return p.x() >= width() - area.width() && p.x() <= width() - 1 && p.y() >= height() - area.height() &&
         p.y() <= height() - 1;
}

// Works only as a slot, because the pressed object is taken from sender(). An object that is not
// in the list is ignored.
void QVEditEmapWidget::ProcessEmapObjectPress() {
  auto* object = qobject_cast<Widget_emap_Object*>(sender());
  if (!object || !m_pThumbnailsPreview->objects().contains(object)) return;
  // The old mark is removed before the new one is set. When the same object is pressed twice, it
  // is cleared and then marked again by mousePress() below.
  if (Widget_emap_Object* previous = m_pThumbnailsPreview->selected()) previous->clearMousePress();
  m_pThumbnailsPreview->setSelected(object);
  // The same reset that processClearAllAlarmReq applies, here for the pressed object alone.
  object->setEmapObjectOnly();
  object->raise();
  // Raising the object could put it over the thumbnail pane, so the pane is lifted again.
  m_pThumbnailsPreview->raise();
  object->mousePress();
  const QVEmapObject* record = object->getEmapObject();
  emit showEditEmapObjectButton(m_bEditMode, record ? record->Type : -1);
  // A channel of 0 means none. Hot regions are stored with 0, so pressing one names no channel to
  // listeners.
  emit pressEmaoObjectReq(record ? record->ChannelID : 0);
}

// A press on the canvas itself ends the selection, and -1 tells listeners that no object type is
// selected.
void QVEditEmapWidget::mousePressEvent(QMouseEvent* event) {
  if (Widget_emap_Object* selected = m_pThumbnailsPreview->selected()) selected->clearMousePress();
  m_pThumbnailsPreview->setSelected(nullptr);
  emit showEditEmapObjectButton(m_bEditMode, -1);
  const QPoint p = event->localPos().toPoint();
  if (inOverviewArea(p)) {
    // The point (-1, -1) marks that no drag is under way; mouseMoveEvent then refuses to pan. The
    // ignored event goes on to the parent.
    m_lastMovePos = QPoint(-1, -1);
    event->ignore();
  } else if (rect().contains(p)) {
    m_lastMovePos = p;
    event->accept();
  }
}

void QVEditEmapWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->localPos().toPoint();
  // While an object is selected, the mouse never pans, even if moveSelected refuses the move. A
  // press on the bare map clears the selection and makes panning possible again.
  if (m_pThumbnailsPreview->selected()) {
    moveSelected(p);
    return;
  }
  if (inOverviewArea(p) || m_lastMovePos == QPoint(-1, -1) || canvasNear(m_dComparedRate, 1e-10)) return;
  const QSizeF picture = pictureSize();
  // If the whole picture fits, there is nowhere to pan. A picture of 1000 by 700 at rate 0.5 takes
  // 500 by 350 and stays put on a canvas of 800 by 600; at rate 1 it can be dragged. One side that
  // does not fit is enough.
  if (width() > picture.width() * m_dZoomRate && height() > picture.height() * m_dZoomRate) return;
  if (!rect().contains(p)) return;
  const QRectF& window = m_pThumbnailsPreview->viewWindow();
  // The pointer moves in canvas pixels while the window is in the pane's units, so the distance is
  // converted first.
  const QPointF step = QVEmapGeometry::dragStep(m_lastMovePos, p, window.size(), size());
  m_pThumbnailsPreview->setInputParam(window.width(), window.height(), step.x(), step.y());
  // Steps are counted from the last point used, so each move adds only its own part of the way.
  m_lastMovePos = p;
}

void QVEditEmapWidget::moveSelected(const QPoint& p) {
  Widget_emap_Object* selected = m_pThumbnailsPreview->selected();
  // An object moves only while pressed, in edit mode, and with the pointer on the picture. Outside
  // it the object stops at the last valid place.
  if (!selected->isPressed() || !m_bEditMode || !m_outPutImageRect.contains(p)) return;
  // The pointer is held at a fixed offset inside the object, the same one placeNewObject uses.
  selected->move(p - QPoint(QVEmapGeometry::kObjectOffset, QVEmapGeometry::kObjectOffset));
  const auto mapPoint =
      QVEmapGeometry::mapPointOf(p, m_pThumbnailsPreview->viewWindow(), m_outPutImageRect, true);
  // Only the record in memory changes here, so the next view update finds the new place. The
  // release hands it on, and saveStateToDB picks up a position that still differs from the
  // remembered one.
  if (mapPoint && selected->getEmapObject()) {
    selected->getEmapObject()->CoordinateX = mapPoint->x();
    selected->getEmapObject()->CoordinateY = mapPoint->y();
  }
}

// childAt() returns the innermost child, which can be a part inside an object widget, so the
// search climbs until it meets an object in the list or the canvas itself.
Widget_emap_Object* QVEditEmapWidget::objectAt(const QPoint& p) const {
  for (QWidget* child = childAt(p); child && child != this; child = child->parentWidget()) {
    auto* object = qobject_cast<Widget_emap_Object*>(child);
    if (object && m_pThumbnailsPreview->objects().contains(object)) return object;
  }
  return nullptr;
}

// Passes on the position of the object under the pointer, whether or not it was moved. The pane
// expects it relative to the window's corner: a record at x 120 in a window starting at 100 is
// passed as 20.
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

// Qt's default handler treats a double click as another press; taking it here avoids that.
void QVEditEmapWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

bool QVEditEmapWidget::restoreEmapInitStateFromDb(int width, int height) {
  if (!m_pEmap) return false;
  // Read again from the map, because setting the slider in createWidget may have left a rate
  // rounded to whole percents.
  m_dZoomRate = m_pEmap->ZoomRate > 0 ? m_pEmap->ZoomRate : m_dComparedRate;
  loadObjects();
  // A window saved without a size (a row written elsewhere) would place
  // every object at no finite point: the whole map shows instead.
  const QRectF saved(m_pEmap->CoordinateX, m_pEmap->CoordinateY, m_pEmap->Width, m_pEmap->Height);
  const bool usable = std::isfinite(saved.x()) && std::isfinite(saved.y()) && canvasFinitePositive(saved.width()) &&
                      canvasFinitePositive(saved.height());
  // The window has to be in the pane before the next call, which asks the pane to restore from it.
  m_pThumbnailsPreview->setViewWindow(usable ? saved : QRectF(QPointF(0, 0), areaSize()));
  caculateoutPutImageRectForRestore(width, height);
  return true;
}

// Replaces the objects with those stored for the current map, so m_pEmap must be set. The widgets
// are deleted before m_records is cleared, since each holds a plain pointer to its record.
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
    // Remembered as read, before ownership moves on, so later edits can be told from the stored
    // state.
    m_changes.remember(*record);
    attachObject(std::move(record))->show();
  }
}

// Copies zoom and window into the map, then writes it together with the objects that differ from
// their remembered state. Without a map it does nothing.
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
  // After a failed save the remembered state stays old, so the same objects still count as changed
  // next time.
  if (QVEmapViewSave(m_db).save(*m_pEmap, changed))
    for (const QVEmapObject* record : changed) m_changes.remember(*record);
}

// ---- Objects on the map ---------------------------------------------------

int QVEditEmapWidget::s_nDialogNums = 0;

namespace {

// These numbers are keys for coreText, which supplies the text of the notices and dialog titles
// below.
constexpr int kTextNoLiveRight = 183;
constexpr int kTextForeignDrag = 1182;
constexpr int kTextHotSpotNotStored = 1183;
constexpr int kTextNoSelection = 1184;
constexpr int kTextNoRecord = 1185;
constexpr int kTextHotSpotTitle = 1186;
constexpr int kTextRegionTitle = 1187;
constexpr int kTextDeleteHotSpot = 1188;
constexpr int kTextDeleteRegion = 1189;
constexpr int kTextDeleteTitle = 45;
constexpr int kTextNoLinkableMap = 1190;
constexpr int kTextRegionDialogTitle = 1191;
constexpr int kTextRegionNotStored = 1192;
constexpr int kTextRegionMapGone = 1220;

void canvasNotice(const QString& text) { QVNotice::show(QVNoticeType::Failure, text); }

// Null is a normal answer, for instance when no lookup service is registered, and callers have to
// check for it.
qvChannelData* channelOf(quint64 channelId) {
  auto* lookup = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  return lookup ? lookup->getChForID(channelId) : nullptr;
}

}  // namespace

QVEMapsModel* QVEditEmapWidget::emapModel() const { return Model_ServiceLocator::service<QVEMapsModel>(); }

// Creates the widget, lists it in the pane and takes over the record. The widget keeps a plain
// pointer, which stays valid because moving a unique_ptr does not move the object it owns. Showing
// and placing are left to the caller.
Widget_emap_Object* QVEditEmapWidget::attachObject(std::unique_ptr<QVEmapObject> record) {
  auto* object = new Widget_emap_Object(record.get(), this, m_blinker);
  m_pThumbnailsPreview->objects().append(object);
  connect(object, &Widget_emap_Object::eMapObjectPress, this, &QVEditEmapWidget::ProcessEmapObjectPress);
  connect(object, &Widget_emap_Object::eMapObjectDBPress, this, &QVEditEmapWidget::ProcessEmapObjectDBPress);
  m_records.push_back(std::move(record));
  return object;
}

// Undoes attachObject in reverse: the selection and the list let go of the widget, then the widget
// is deleted, and its record last, as the widget points to it. Neither may be used by the caller
// afterwards.
void QVEditEmapWidget::detachObject(Widget_emap_Object* object) {
  if (m_pThumbnailsPreview->selected() == object) m_pThumbnailsPreview->setSelected(nullptr);
  m_pThumbnailsPreview->objects().removeOne(object);
  const QVEmapObject* record = object->getEmapObject();
  object->hide();
  delete object;
  for (auto it = m_records.begin(); it != m_records.end(); ++it) {
    if (it->get() == record) {
      m_records.erase(it);
      break;
    }
  }
}

// Null just clears the selection. No signal is emitted here, unlike in ProcessEmapObjectPress, so
// a choice made in the tree is not announced back to it.
void QVEditEmapWidget::select(Widget_emap_Object* object) {
  if (Widget_emap_Object* previous = m_pThumbnailsPreview->selected()) previous->clearMousePress();
  m_pThumbnailsPreview->setSelected(object);
  if (object) object->mousePress();
}

// The record arrives with canvas pixels in its coordinates, and they are replaced by map
// coordinates here. The caller must have stored the record before.
void QVEditEmapWidget::placeNewObject(Widget_emap_Object* object, const QPointF& at) {
  const QPoint corner = at.toPoint() - QPoint(QVEmapGeometry::kObjectOffset, QVEmapGeometry::kObjectOffset);
  object->move(corner);
  object->show();
  object->raise();
  m_pThumbnailsPreview->raise();
  const QRectF& window = m_pThumbnailsPreview->viewWindow();
  const auto mapPoint = QVEmapGeometry::mapPointOf(at, window, m_outPutImageRect, false);
  // Without a map point the object is still shown, but nothing further is saved for it.
  if (!mapPoint) return;
  QVEmapObject* record = object->getEmapObject();
  record->CoordinateX = mapPoint->x();
  record->CoordinateY = mapPoint->y();
  m_pThumbnailsPreview->saveEmapobjectPos(mapPoint->x() - window.x(), mapPoint->y() - window.y(), object);
}

// Only the yes or no matters here; dropEvent reads the channel number again.
bool QVEditEmapWidget::acceptsDrag(const QMimeData* mime) const {
  quint64 channelId = 0;
  return m_bEditMode && m_pEmap && QVEmapChannelDrag::channelOfDrop(mime, &channelId);
}

// A drag refused on entry gets no move events, so the notice comes once for each entry and not for
// each mouse step.
void QVEditEmapWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (!acceptsDrag(event->mimeData())) {
    canvasNotice(coreText(kTextForeignDrag));
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void QVEditEmapWidget::dragMoveEvent(QDragMoveEvent* event) {
  // Entry does not test the position, so the cursor shows here whether the point under it lies on
  // the picture.
  if (acceptsDrag(event->mimeData()) && m_outPutImageRect.contains(event->posF().toPoint())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void QVEditEmapWidget::dropEvent(QDropEvent* event) {
  quint64 channelId = 0;
  const QPointF at = event->posF();
  qvChannelData* channel = nullptr;
  // The channel is looked up last, inside the condition, so this happens only for a valid drop on
  // the picture; below this point channel is not null.
  if (!m_bEditMode || !m_pEmap || !QVEmapChannelDrag::channelOfDrop(event->mimeData(), &channelId) ||
      !m_outPutImageRect.contains(at.toPoint()) || !(channel = channelOf(channelId))) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  auto record = std::make_unique<QVEmapObject>();
  record->Type = QVEmapObject::HotSpot;
  record->ChannelID = channelId;
  record->EmapID = m_pEmap->ID;
  record->CoordinateX = at.x();
  record->CoordinateY = at.y();
  record->Name = channel->itemName();
  record->LinkMapID = 0;
  QVEMapsModel* model = emapModel();
  if (model) model->addChannelInEmapPair(channelId, m_pEmap->ID);  // marks the channel in the tree
  if (QVEmapObjectTable(m_db).addEmapObject(record.get())) {
    // Remembered with the coordinates just stored. placeNewObject changes them afterwards, so the
    // new place counts as a change until the pane reports it as stored.
    m_changes.remember(*record);
    Widget_emap_Object* object = attachObject(std::move(record));
    select(object);
    placeNewObject(object, at);
  } else {
    // Nothing was placed: the channel is no more on this map than before.
    qCWarning(lcEmapCanvas) << "hot spot of channel" << channelId << "not stored on e-map" << m_pEmap->ID;
    if (model) model->removeChannelInEmapPair(channelId, m_pEmap->ID);
    canvasNotice(coreText(kTextHotSpotNotStored));
  }
  emit showEditEmapObjectButton(true, QVEmapObject::HotSpot);
}

// Only starts the read: the maps arrive later as an event to this widget, and customEvent opens
// the dialog. Each request gets a list of its own, so a late answer cannot write into one already
// in use.
void QVEditEmapWidget::addHotRegion() {
  if (!m_pEmap) return;
  m_linkedEmaps = std::make_shared<QVEmapList>();
  QVEmapTable(m_db).getLinkedEmaps(m_pEmap->ID, m_linkedEmaps, this);
}

void QVEditEmapWidget::customEvent(QEvent* event) {
  // The type must be checked before the cast, because nothing else proves that the event is a
  // database event.
  if (event->type() != QEvent::Type(EVT_EMAPS_RESULT)) return QWidget::customEvent(event);
  if (static_cast<QDataBaseEvent*>(event)->m_op != QVEmapTable::kOpRead) return;
  showHotRegionDialog();
}

void QVEditEmapWidget::showHotRegionDialog() {
  if (!m_pEmap || !m_linkedEmaps || m_linkedEmaps->empty()) {
    canvasNotice(coreText(kTextNoLinkableMap));
    return;
  }
  // The list stays alive for the dialog even if another request replaces it.
  const std::shared_ptr<QVEmapList> linked = m_linkedEmaps;
  QList<QVEmap*> maps;
  for (const auto& map : *linked) maps << map.get();
  auto* body = new Widget_emap_addHotRegion(m_pEmap, maps, nullptr);
  Dialog_Base frame(body, coreText(kTextRegionDialogTitle), nullptr, true, 0);
  frame.activateWindow();
  // Closing the dialog in any other way leaves the map as it was.
  if (frame.exec() != ResultAccepted) return;
  const QList<QVEmap*> chosen = body->getEmapList();
  QTableWidget* table = body->getTableWidget();
  // Whole canvas pixels: a rectangle starting at x 100 with a width of 301 has its centre at
  // 250.5, which becomes 250. Regions added together all land on this point, one over the other.
  const QPointF centre(int(m_outPutImageRect.x() + m_outPutImageRect.width() * 0.5),
                       int(m_outPutImageRect.y() + m_outPutImageRect.height() * 0.5));
  // Row n of the table belongs to entry n of the chosen maps, so the loop ends with the shorter of
  // the two.
  for (int row = 0; row < table->rowCount() && row < chosen.size(); ++row) {
    if (!table->item(row, 0) || table->item(row, 0)->checkState() != Qt::Checked) continue;
    auto record = std::make_unique<QVEmapObject>();
    record->Type = QVEmapObject::HotRegion;
    record->EmapID = m_pEmap->ID;
    record->LinkMapID = chosen[row]->ID;
    record->Name = table->item(row, 1)->text();
    // The colour's name, not its text in the operator's language.
    record->ColorName = table->item(row, 2)->data(Widget_emap_addHotRegion::kColorNameRole).toString();
    record->CoordinateX = centre.x();
    record->CoordinateY = centre.y();
    record->ChannelID = 0;
    if (!QVEmapObjectTable(m_db).addEmapObject(record.get())) {
      qCWarning(lcEmapCanvas) << "hot region to e-map" << chosen[row]->ID << "not stored";
      canvasNotice(coreText(kTextRegionNotStored));
      // One failed region does not stop the remaining rows.
      continue;
    }
    m_changes.remember(*record);
    placeNewObject(attachObject(std::move(record)), centre);
    emit showEditEmapObjectButton(true, QVEmapObject::HotRegion);
  }
}

void QVEditEmapWidget::ProcessEmapObjectDBPress() {
  auto* object = qobject_cast<Widget_emap_Object*>(sender());
  if (!object || !m_pThumbnailsPreview->objects().contains(object)) return;
  if (Widget_emap_Object* previous = m_pThumbnailsPreview->selected()) previous->clearMousePress();
  m_pThumbnailsPreview->setSelected(object);
  // In edit mode a double click opens the properties for either kind of object; following a region
  // or opening live video is left to preview.
  if (m_bEditMode) return modifyEmapObject();
  const QVEmapObject* record = object->getEmapObject();
  if (!record) return;
  if (record->Type == QVEmapObject::HotRegion) {
    QVEMapsModel* model = emapModel();
    // The region keeps only the number of its map, and that map may have been deleted since, so it
    // is looked up at each opening.
    QVEmap* linked = model ? model->getEmapForID(record->LinkMapID) : nullptr;
    if (!linked) {
      canvasNotice(coreText(kTextRegionMapGone));
      return;
    }
    emit onDbClickRegion(linked);
  } else if (record->Type == QVEmapObject::HotSpot) {
    openLiveView(*record);
  }
}

void QVEditEmapWidget::openLiveView(const QVEmapObject& record) {
  qvChannelData* channel = channelOf(record.ChannelID);
  if (!channel) return;
  // A missing rights service counts as no permission.
  QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  if (!rights || !rights->isPermissionChannelLiveview(channel)) {
    canvasNotice(coreText(kTextNoLiveRight));
    return;
  }
  // A channel already open is brought to the front instead of being opened twice. This comes
  // before the limit, so it works even when no further view may open. Frames that are already gone
  // leave a null QPointer and are skipped.
  for (const QPointer<Dialog_Base>& frame : qAsConst(m_previewDialogs)) {
    auto* view = frame ? qobject_cast<QVPreviewVideoForEmap*>(frame->getMainWidget()) : nullptr;
    if (view && view->channel() && view->channel()->m_ID == record.ChannelID) {
      frame->raise();
      frame->activateWindow();
      return;
    }
  }
  // The count is static, so the limit covers the views of all canvases together.
  if (s_nDialogNums >= kMaxLiveViews) return;
  // The channel is set once the view sits in its frame: its picture goes to
  // the native window the view has there, not to one of a parentless view.
  auto* view = new QVPreviewVideoForEmap(nullptr, nullptr, true, false);
  auto* frame = new Dialog_Base(view, channel->itemName(), parentWidget(), false, 0);
  frame->setObjectName(QStringLiteral("EmapLiveView"));
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->getDialogTitle()->setMoreBtnVisble(true);
  connect(frame, &Dialog_Base::sendCloseReq, this, &QVEditEmapWidget::delDialog);
  m_previewDialogs.append(frame);
  frame->activateWindow();
  // Views are cascaded by the number already open: the first gets no shift, the third 100 pixels
  // each way. The count must therefore be raised after this line.
  const int step = 50 * s_nDialogNums;
  frame->move(mapToGlobal(pos()) + QPoint(step, step));
  frame->show();
  view->setChannel(channel);
  ++s_nDialogNums;
}

void QVEditEmapWidget::delDialog() {
  auto* frame = qobject_cast<Dialog_Base*>(sender());
  // Counted once per view, however often its frame announces an end.
  if (!frame || !m_previewDialogs.removeOne(frame)) return;
  --s_nDialogNums;
  frame->deleteLater();
}

// Edits the selected object with a live preview: the dialog's signals change the widget at once,
// while name and colour reach the record only when the dialog is confirmed.
void QVEditEmapWidget::modifyEmapObject() {
  Widget_emap_Object* object = m_pThumbnailsPreview->selected();
  if (!object) return canvasNotice(coreText(kTextNoSelection));
  QVEmapObject* record = object->getEmapObject();
  if (!record) return canvasNotice(coreText(kTextNoRecord));
  auto* body = new Widget_emap_modify_object(record, nullptr);
  connect(body, &Widget_emap_modify_object::textColorChange, this, &QVEditEmapWidget::updateEmapObjectColor);
  connect(body, &Widget_emap_modify_object::objectNameChange, this, &QVEditEmapWidget::updateEmapObjectName);
  connect(body, &Widget_emap_modify_object::picTypeChange, this, &QVEditEmapWidget::updateEmapObjectPic);
  // Kept before the dialog runs, because the preview can change the picture type and cancelling
  // has to bring it back.
  m_keptPicType = record->picType;
  Dialog_Base frame(body, coreText(record->Type == QVEmapObject::HotSpot ? kTextHotSpotTitle : kTextRegionTitle),
                    nullptr, true, 0);
  frame.activateWindow();
  const int result = frame.exec();
  // The selection may have gone while the dialog ran (its channel deleted).
  if (!m_pThumbnailsPreview->objects().contains(object)) return;
  if (result != ResultCancelled) {
    // The edits go into a copy first. It is remembered only if the write succeeds; otherwise the
    // record differs from the remembered state and saveStateToDB tries again.
    QVEmapObject changed(*record);
    changed.Name = body->getObjectName();
    changed.ColorName = body->getColorName();
    if (!QVEmapObjectTable(m_db).modifyEmapObject(changed))
      qCWarning(lcEmapCanvas) << "e-map object" << record->ID << "not written";
    else
      m_changes.remember(changed);
    record->Name = changed.Name;
    record->ColorName = changed.ColorName;
    object->setEmapObjectName(record->Name);
    object->setpaintColor(Widget_emap_Object::colorOfName(record->ColorName));
    object->updatehotSpotToolTips();
  } else {
    // The record still holds the old name and colour, so the preview is undone from it.
    object->setpaintColor(Widget_emap_Object::colorOfName(record->ColorName));
    object->setEmapObjectName(record->Name);
    object->setPicType(m_keptPicType);
  }
}

void QVEditEmapWidget::updateEmapObjectName(const QString& name) {
  // The object being edited is the selected one; if it was deleted while the dialog was open, the
  // selection is empty and nothing happens.
  if (Widget_emap_Object* object = m_pThumbnailsPreview->selected()) object->setEmapObjectName(name);
}

void QVEditEmapWidget::updateEmapObjectColor(const QString& color) {
  if (Widget_emap_Object* object = m_pThumbnailsPreview->selected())
    object->setpaintColor(Widget_emap_Object::colorOfName(color));
}

void QVEditEmapWidget::updateEmapObjectPic(int picType) {
  if (Widget_emap_Object* object = m_pThumbnailsPreview->selected()) object->setPicType(picType);
}

void QVEditEmapWidget::deleteEmapObject() {
  Widget_emap_Object* object = m_pThumbnailsPreview->selected();
  if (!object) return canvasNotice(coreText(kTextNoSelection));
  const QVEmapObject* record = object->getEmapObject();
  if (!record) return canvasNotice(coreText(kTextNoRecord));
  const bool hotSpot = record->Type == QVEmapObject::HotSpot;
  Dialog_Base frame(new Widget_ConfirmBox(coreText(hotSpot ? kTextDeleteHotSpot : kTextDeleteRegion)),
                    coreText(kTextDeleteTitle), nullptr, true, 0);
  frame.activateWindow();
  // The object is checked again because its channel may have been deleted while the question was
  // open, and the record would have gone with it.
  if (frame.exec() != ResultConfirmed || !m_pThumbnailsPreview->objects().contains(object)) return;
  // Both numbers are copied now, since detachObject frees the record.
  const quint64 channelId = record->ChannelID;
  const quint64 mapId = record->EmapID;
  QVEmapObjectTable(m_db).deleteEmapObject(record->ID);
  detachObject(object);
  if (hotSpot && channelOf(channelId))
    if (QVEMapsModel* model = emapModel()) model->removeChannelInEmapPair(channelId, mapId);
  emit showEditEmapObjectButton(true, -1);
}

// Removes the hot spots of channels deleted from the group tree, without asking. Hot regions stay.
void QVEditEmapWidget::deleteEmapObject(QList<quint64> channelIDs) {
  QList<Widget_emap_Object*>& objects = m_pThumbnailsPreview->objects();
  if (objects.isEmpty() || channelIDs.isEmpty()) return;
  QVEMapsModel* model = emapModel();
  for (quint64 channelId : qAsConst(channelIDs)) {
    if (model) model->removeChannelInEmapPair(channelId, QVEMapsModel::kAllMaps);
    // Runs backwards because detachObject shortens this same list: removing entry 2 moves entry 3
    // down to 2, which has already been looked at.
    for (int i = objects.size() - 1; i >= 0; --i) {
      Widget_emap_Object* object = objects[i];
      const QVEmapObject* record = object->getEmapObject();
      if (!record || record->Type != QVEmapObject::HotSpot || record->ChannelID != channelId) continue;
      if (m_pThumbnailsPreview->selected() == object) object->clearMousePress();
      detachObject(object);
    }
  }
}

// Marks the hot spot of a channel clicked in the tree. If the channel has several on this map, the
// first in the list is taken; if it has none, the old selection is cleared.
void QVEditEmapWidget::onTreeChannelResp(quint64 chId) {
  Widget_emap_Object* found = nullptr;
  for (Widget_emap_Object* object : m_pThumbnailsPreview->objects()) {
    const QVEmapObject* record = object->getEmapObject();
    if (record && record->Type == QVEmapObject::HotSpot && record->ChannelID == chId && m_pEmap &&
        record->EmapID == m_pEmap->ID) {
      found = object;
      break;
    }
  }
  select(found);
}

// Goes through the whole list without stopping, since one channel may have several hot spots here
// and each has to show the alarm.
void QVEditEmapWidget::processArrivedAlarm(quint64 channelId, int alarmKind, bool on) {
  if (!m_pEmap) return;
  for (Widget_emap_Object* object : m_pThumbnailsPreview->objects()) {
    const QVEmapObject* record = object->getEmapObject();
    if (record && record->Type == QVEmapObject::HotSpot && record->ChannelID == channelId)
      object->setHotSpotWithLight(alarmKind, on);
  }
}

void QVEditEmapWidget::processClearAllAlarmReq() {
  if (!m_pEmap) return;
  for (Widget_emap_Object* object : m_pThumbnailsPreview->objects()) object->setEmapObjectOnly();
}

void QVEditEmapWidget::clearAllAlarm() {
  for (Widget_emap_Object* object : m_pThumbnailsPreview->objects()) object->clearAlarmLight();
}
