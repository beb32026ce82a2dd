// One object on the map canvas, a channel hot spot or a hot region: its
// icon with its name under it, four corner marks while it is selected, and
// up to five alarm icons in two columns to its right (motion, I/O, cover;
// PIR, intelligent) that blink while their alarm is on. It reports a left
// press and a left double click; moves and releases go on to the canvas,
// which moves the selected object. The record stays its owner's.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>

class QPainter;
class QVEmapBlinker;
class QVEmapObject;
class QVLabelForAlarm;

class Widget_emap_Object : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kNarrowWidth = 60;  // no alarm shown
  static constexpr int kWideWidth = 108;   // alarm icons shown
  static constexpr int kHeight = 74;
  // The alarm kinds with an icon, in the order of the form.
  static constexpr std::array<int, 5> kAlarmKinds{0, 1, 9, 8, 4};

  // blinker: the canvas's blink timer; null gives the widget one of its own.
  Widget_emap_Object(QVEmapObject* record, QWidget* parent, QVEmapBlinker* blinker = nullptr);
  ~Widget_emap_Object() override;

  QVEmapObject* getEmapObject() const { return m_pEmapObject; }

  void mousePress();
  void clearMousePress();
  bool isPressed() const { return m_bPressed; }
  void setpaintColor(const QColor& color);
  const QColor& paintColor() const { return m_paintColor; }
  void setEmapObjectName(const QString& name);
  const QString& shownName() const { return m_strName; }
  void setPicType(int picType);
  void updatehotSpotToolTips();

  // An alarm of a kind (intelligent kinds folded into 4) going on or off:
  // its icon shows, blinking, or empty and still; the widget widens to show
  // the icons, also for a kind without an icon.
  void setHotSpotWithLight(int alarmKind, bool on);
  // Hides the alarm icons (their blinking goes on unseen).
  void setEmapObjectOnly();
  // Empties and hides the alarm icons and stops their blinking.
  void clearAlarmLight();

  // The alarm icon of a kind, or null.
  QVLabelForAlarm* alarmIcon(int alarmKind) const;
  QWidget* drawingArea() const { return m_area; }

  // The name as drawn: 9 characters or more become their first five and "...".
  static QString getObjectNameDrawText(const QString& name);
  // The colour of a colour name (SVG keyword in any case, or #RRGGBB);
  // black when the name is empty or no colour.
  static QColor colorOfName(const QString& name);

 signals:
  void eMapObjectPress();
  void eMapObjectDBPress();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void paintArea();
  void drawFace(QPainter& painter);
  // What the face shows beyond the widget's own fields: the record's kind
  // and hot spot icon, which the object dialog may change in place.
  int faceKey() const;
  // The face drawn anew at the next paint.
  void redraw();
  bool parentInPreview() const;

  bool m_bPressed = false;
  QVEmapObject* m_pEmapObject;
  QString m_strName;
  QColor m_paintColor;
  QWidget* m_area = nullptr;
  QPixmap m_face;  // icon, name and marks as last drawn
  int m_faceType = -1;
  std::array<QVLabelForAlarm*, 5> m_alarmIcons{};
};
