// The map canvas: one map picture with the objects placed on it, zoomed
// (0.33 to 3.30 through the panel's slider, the wheel, the zoom buttons and
// the fit button) and panned (the arrow buttons, dragging the map, dragging
// the overview's view window). Two children float over the picture: the pan
// and zoom panel at the top left and the map overview at the bottom right,
// which holds the view window in map units; every object is an object
// widget placed over the picture, moved by mouse in edit mode. The view of
// each map is kept: closing the canvas writes the zoom, the view window and
// the objects that changed, in one unit, and the next canvas of the map
// shows them again.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <memory>

#include "emap/canvas/QVEmapObjectChanges.h"
#include "emap/data/QVEmapRecords.h"

class DataBaseWrap;
class Dialog_Base;
class QVEMapsModel;
class QVEmap;
class QVEmapBlinker;
class Widget_emap_Object;
class QMimeData;
class Widget_emap_movePanel;
class widget_emap_thumbnails_preview;

class QVEditEmapWidget : public QWidget {
  Q_OBJECT
  // Read by the object widgets (a press in preview mode clears alarms).
  Q_PROPERTY(bool editMode MEMBER m_bEditMode)

 public:
  // db null: the process-wide database.
  explicit QVEditEmapWidget(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);
  // Writes the view and the changed objects.
  ~QVEditEmapWidget() override;

  // Shows the map in the room W x H (0: the canvas's own width or height).
  void init(QVEmap* map, int width, int height);
  void caculateComparedRate(int width, int height);
  void createWidget(int width);
  // False only without an overview.
  bool caculateoutPutImageRect(int width, int height);
  bool caculateoutPutImageRectForRestore(int width, int height);
  // False without a map.
  bool restoreEmapInitStateFromDb(int width, int height);
  void saveStateToDB();
  void setStyle();
  void updateEmapObjectsShow();
  void caculateEmapObjectsShowPos(Widget_emap_Object* object);

  double zoomRate() const { return m_dZoomRate; }
  double comparedRate() const { return m_dComparedRate; }
  const QRectF& outputRect() const { return m_outPutImageRect; }
  const QRectF& sourceRect() const { return m_srcImageRect; }
  const QPixmap& picture() const { return m_emapPixmap; }
  QVEmap* map() const { return m_pEmap; }
  Widget_emap_movePanel* movePanel() const { return m_pMovePanel; }
  widget_emap_thumbnails_preview* thumbnailsPreview() const { return m_pThumbnailsPreview; }
  QVEmapBlinker* blinker() const { return m_blinker; }
  // The object widgets of the map, in the order read.
  QList<Widget_emap_Object*> objectWidgets() const;

  bool m_bEditMode = true;

 public slots:
  void updateEditEmapRes();
  void forwordToLeft();
  void forwordToUp();
  void forwordToDown();
  void forwordToRight();
  void fullScreen();
  void largerres();
  void smaller();
  void valueChangedRes(int value);
  // A press on an object widget: it becomes the selection.
  void ProcessEmapObjectPress();
  // A double press: in edit mode the object dialog; in preview the
  // channel's live view (at most six from all canvases) or the linked map.
  void ProcessEmapObjectDBPress();
  // The selected object's name, colour and icon (the object dialog).
  void modifyEmapObject();
  // The selected object, after the operator's confirmation.
  void deleteEmapObject();
  // Channels deleted elsewhere: their hot spots leave the canvas (their
  // rows go with the channels).
  void deleteEmapObject(QList<quint64> channelIDs);
  // A live view opened from this canvas closes.
  void delDialog();
  // An alarm of the kind going on or off on the channel: its hot spots on
  // this map light it.
  void processArrivedAlarm(quint64 channelId, int alarmKind, bool on);
  // The alarm list was cleared: every alarm icon is hidden.
  void processClearAllAlarmReq();
  // The clear-alarm button: every alarm light is cleared.
  void clearAllAlarm();
  // The object dialog's changes, shown on the selected object while it is open.
  void updateEmapObjectName(const QString& name);
  void updateEmapObjectColor(const QString& color);
  void updateEmapObjectPic(int picType);
  // A channel clicked in the tree: its hot spot on this map is selected.
  void onTreeChannelResp(quint64 chId);
  // Asks for the maps this map may still link to; the hot region dialog
  // follows their arrival.
  void addHotRegion();

 signals:
  void onDbClickRegion(QVEmap* pEmap);
  void showEditEmapObjectButton(bool editMode, int objectType);
  void pressEmaoObjectReq(quint64 channelId);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void customEvent(QEvent* event) override;

 public:
  // Live views open from all canvases.
  static int s_nDialogNums;
  static constexpr int kMaxLiveViews = 6;
  const QList<QPointer<Dialog_Base>>& previewDialogs() const { return m_previewDialogs; }

 private:
  // A new object widget for a record the canvas now holds, connected.
  Widget_emap_Object* attachObject(std::unique_ptr<QVEmapObject> record);
  // Takes a widget off the canvas with its record.
  void detachObject(Widget_emap_Object* object);
  void select(Widget_emap_Object* object);
  // Places a new object's widget at a canvas point and stores its map point.
  void placeNewObject(Widget_emap_Object* object, const QPointF& at);
  void showHotRegionDialog();
  void openLiveView(const QVEmapObject& record);
  bool acceptsDrag(const QMimeData* mime) const;
  QVEMapsModel* emapModel() const;

  void CreatConnection();
  QSizeF areaSize() const;
  QSizeF pictureSize() const;
  bool inOverviewArea(const QPoint& p) const;
  void pan(double dx, double dy);
  void setSlider(int value);
  // The object widget of the list at a canvas point (on it or a child).
  Widget_emap_Object* objectAt(const QPoint& p) const;
  void moveSelected(const QPoint& p);
  // The map's objects read anew, each with its widget.
  void loadObjects();
  // The records' positions, placed for the current view.
  QList<const QVEmapObject*> records() const;

  DataBaseWrap* m_db;
  Widget_emap_movePanel* m_pMovePanel = nullptr;
  widget_emap_thumbnails_preview* m_pThumbnailsPreview = nullptr;
  QVEmapBlinker* m_blinker = nullptr;
  // An empty child over the whole canvas, below everything, moved by a
  // pixel before the objects are placed (updateEmapObjectsShow).
  QWidget* m_wholeArea = nullptr;
  QRectF m_outPutImageRect;
  QRectF m_srcImageRect;
  QPixmap m_emapPixmap;
  double m_dComparedRate = 0;
  double m_dZoomRate = 1.0;
  QPoint m_lastMovePos{0, 0};
  QVEmap* m_pEmap = nullptr;
  // The records of the object widgets, the canvas's.
  QVEmapObjectList m_records;
  QVEmapObjectChanges m_changes;
  QList<QPointer<Dialog_Base>> m_previewDialogs;
  // The maps a hot region may open, filled by the database thread.
  std::shared_ptr<QVEmapList> m_linkedEmaps;
  // The record's icon while the object dialog previews another.
  int m_keptPicType = 0;
};
