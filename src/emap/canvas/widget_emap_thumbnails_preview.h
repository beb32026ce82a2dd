// The map overview at the canvas's bottom right: the whole map picture in a
// 210 x 180 picture area (its pixels are the map units) with the view
// window over it, the part of the map the canvas shows. The operator drags
// the window here; the canvas resizes and moves it (setInputParam); after
// every change it emits updateEditEmapRequest and the canvas redraws. It
// can be collapsed to its toggle button. It also keeps, for the canvas, the
// map's object widgets and the selected one, and writes an object's
// position when the canvas asks.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include "emap/canvas/QVEmapViewWindow.h"

class DataBaseWrap;
class QToolButton;
class QVEmap;
class Widget_emap_Object;

class widget_emap_thumbnails_preview : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAreaWidth = 210;
  static constexpr int kAreaHeight = 180;

  // db null: the process-wide database.
  explicit widget_emap_thumbnails_preview(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);
  widget_emap_thumbnails_preview(QVEmap* map, QWidget* parent, DataBaseWrap* db = nullptr);
  ~widget_emap_thumbnails_preview() override;

  // Clears the selection, keeps the map, resets the view window to the
  // panel's rectangle and reads the picture (unreadable: empty).
  void init(QVEmap* map);
  // The same with the picture the caller read already, so it is decoded once.
  void init(QVEmap* map, const QPixmap& picture);
  void modifyPiclable(QVEmap* map) { init(map); }

  void setInputParam(double width, double height, double dx, double dy);
  void restorLastStatus();
  // Writes the object's position, given relative to the view window's
  // top-left corner; nothing for offsets both near 0 or either below 0.
  void saveEmapobjectPos(double x, double y, Widget_emap_Object* object);

  QWidget* getFullWidgetWidget() const { return m_area; }
  void updateEmapObjectsShow() {}
  void setPicLable(QVEmap* map);
  void setRect(const QRect&) {}
  void setStyle();

  const QRectF& viewWindow() const { return m_window.rect(); }
  void setViewWindow(const QRectF& window) { m_window.setRect(window); }
  QToolButton* toggleButton() const { return m_toggle; }

  // The canvas's objects and selection, kept here.
  QList<Widget_emap_Object*>& objects() { return m_objects; }
  Widget_emap_Object* selected() const { return m_selected; }
  void setSelected(Widget_emap_Object* object) { m_selected = object; }

 public slots:
  void showPanel(bool);

 signals:
  void updateEditEmapRequest();
  // An object's position was written.
  void objectStored(Widget_emap_Object* object);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void paintArea();
  void readPicture();
  void resetWindow();
  void setPicture(const QPixmap& picture);

  DataBaseWrap* m_db;
  QToolButton* m_toggle = nullptr;
  QWidget* m_area = nullptr;
  QVEmapViewWindow m_window{QSizeF(kAreaWidth, kAreaHeight)};
  QPoint m_lastDrag{0, 0};
  Widget_emap_Object* m_selected = nullptr;
  QList<Widget_emap_Object*> m_objects;
  QVEmap* m_map = nullptr;
  QPixmap m_picture;
  // The picture scaled to the area once, so a repaint while the map is
  // dragged does not scale the whole picture again.
  QPixmap m_thumbnail;
};
