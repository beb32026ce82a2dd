// The cells of the week schedule grid: 7 rows (Sunday to Saturday) of 48
// half-hour cells, drawn for one kind (normal in green, alarm in red) over
// a scale with a major line every two hours. A drag with the left button
// (a click is a drag of one cell) flips the cells of the dragged rectangle
// for that kind; the other kind's bit of each cell is neither shown nor
// changed. The board edits its own copy of a plan.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QPoint>

#include "localrecord/grid/QVScheduleCells.h"
#include "localrecord/plans/QVRecordSlots.h"

class qvScheduleBoard : public QFrame {
  Q_OBJECT

 public:
  explicit qvScheduleBoard(QWidget* parent = nullptr);

  // Copies the plan; every finished drag sets *changed (when given).
  void setData(const QVRecordPlan& plan, bool* changed);
  const QVRecordPlan& getDataPointer() const { return m_data; }
  void SetRecType(LocalScheduleType kind);
  LocalScheduleType recType() const { return m_recType; }
  bool isDragging() const { return m_dragging; }
  const QVCellGeometry& geometryOfCells() const { return m_geometry; }

 signals:
  // After every finished drag, with the edited plan.
  void ChangeSchedule(const QVRecordPlan& plan);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void UpdateScheduleView();

  QVCellGeometry m_geometry;
  int m_width = 0;
  int m_height = 0;
  QPixmap m_pixmap;
  bool m_dragging = false;
  QPoint m_pressPos;
  QPoint m_curPos;
  QColor m_normalColor{0, 150, 30};
  QColor m_alarmColor{200, 0, 0};
  QColor m_majorScaleColor{100, 100, 100, 200};
  QColor m_minorScaleColor{100, 100, 100, 80};
  QVRecordPlan m_data{};
  LocalScheduleType m_recType = LocalScheduleNormal;
  bool* m_changed = nullptr;
};
