// The week schedule grid as the schedule page shows it: the board of cells
// 30 pixels in from the left and the top, an hour scale above it (a label
// every two hours, 0 to 22) and the day names on its left, lined up with
// the board's cells. Relays the board's signal.
#pragma once

#include <QColor>
#include <QFrame>
#include <QStringList>

#include "localrecord/plans/QVRecordSlots.h"

class qvScheduleBoard;

class qvScheduleFrame : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kScaleMargin = 30;

  explicit qvScheduleFrame(QWidget* parent = nullptr);

  // A copy of the plan for the board; the changed flag starts clear.
  void setData(const QVRecordPlan& plan);
  const QVRecordPlan& getData() const;
  void SetRecordType(int kind);
  // Whether a drag changed the plan since the last setData.
  bool isChanged() const { return m_changed; }
  qvScheduleBoard* board() const { return m_board; }
  const QStringList& dayNames() const { return m_dayNames; }

 signals:
  void ChangeScheduleReq(const QVRecordPlan& plan);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  float m_colW = 0;
  float m_rowH = 0;
  QStringList m_dayNames;
  QColor m_penColor{72, 72, 72, 200};
  bool m_changed = false;
  qvScheduleBoard* m_board;
};
