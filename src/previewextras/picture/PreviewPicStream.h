// The picture settings dialog's live picture: the channel's picture as the
// dialog hands it over, stretched to the widget, with two red labels on top
// standing where the device draws the channel name and the date-time. The
// operator drags either label; a label never leaves the picture. The widget
// knows nothing of devices: the dialog reads the labels' positions.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;
class devBase;

class PreviewPicStream : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewPicStream(QWidget* parent = nullptr);
  ~PreviewPicStream() override;

  // Decodes an encoded picture (its format from the data); false, and no
  // repaint, when it does not decode.
  bool drawPic(const unsigned char* data, int length);
  void drawPic(const QImage& image);
  // Writes the date-time into the time label in the current format.
  void UpdataTime(const QDateTime& when);
  // Date format 0 month-day-year, 1 year-month-day, 2 day-month-year; time
  // format 0 24-hour, 1 12-hour.
  void InitFormat(int dateFormat, int timeFormat);
  // Sets the name and places both labels, held inside the picture.
  void InitPos(const QString& name, QPoint namePos, QPoint timePos);
  // Holds a box of w x h at the point inside the widget.
  void ModifyPoint(QPoint& point, int w, int h) const;
  void setPreviewID(devBase* device, void* session);
  void HideOrShowLab(bool show);

  const QImage& image() const { return m_image; }
  QLabel* nameLabel() const { return m_pNameLab; }
  QLabel* timeLabel() const { return m_pTimeLab; }
  // The label being dragged: -1 none, 0 the name, 1 the time.
  int dragLabel() const { return m_nDragLabel; }

  QPoint m_namePos;
  QPoint m_timePos;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_image;
  bool m_bDrag = false;
  int m_nDragLabel = -1;
  QPoint m_lastPos;
  int m_nDateFormat = 0;
  int m_nTimeFormat = 0;
  QLabel* m_pNameLab = nullptr;
  QLabel* m_pTimeLab = nullptr;
  QRect m_nameRect;
  QRect m_timeRect;
  devBase* m_pDev = nullptr;
  void* m_pPreviewID = nullptr;
};
