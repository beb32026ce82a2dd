/*
 * Surrounds the board with its hour scale and day names. The layout margins reserve the strip that
 * paintEvent draws in, and resizeEvent computes the cell pitches with the board's own formula, so
 * ticks and grid lines meet. Plan and kind are passed straight to the board, which holds the only
 * copy.
 */
#include "localrecord/grid/qvScheduleFrame.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "localrecord/grid/qvScheduleBoard.h"

qvScheduleFrame::qvScheduleFrame(QWidget* parent)
    : QFrame(parent),
      m_dayNames{QStringLiteral("Sun."), QStringLiteral("Mon."), QStringLiteral("Tue."), QStringLiteral("Wed."),
                 QStringLiteral("Thu"),  QStringLiteral("Fri."), QStringLiteral("Sat.")},
      m_board(new qvScheduleBoard(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kScaleMargin, kScaleMargin, 0, 0);
  layout->addWidget(m_board);
  connect(m_board, &qvScheduleBoard::ChangeSchedule, this, &qvScheduleFrame::ChangeScheduleReq);
}

void qvScheduleFrame::setData(const QVRecordPlan& plan) {
  m_changed = false;
  m_board->setData(plan, &m_changed);
}

const QVRecordPlan& qvScheduleFrame::getData() const { return m_board->getDataPointer(); }

void qvScheduleFrame::SetRecordType(int kind) {
  // Any number other than the alarm kind counts as normal.
  m_board->SetRecType(kind == LocalScheduleAlarm ? LocalScheduleAlarm : LocalScheduleNormal);
}

void qvScheduleFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // A frame 511 wide gives (511 - 30 - 1) / 48 = 10, the pitch of its 481 wide board.
  m_colW = float(double(width() - kScaleMargin - 1) / kSlotsPerDay);
  m_rowH = float(double(height() - kScaleMargin - 1) / kPlanDays);
}

void qvScheduleFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(m_penColor);
  for (int i = 0; i <= kSlotsPerDay; ++i) {
    const int x = int(std::trunc(i * double(m_colW) + kScaleMargin));
    if (i % 4 != 0) {
      painter.drawLine(x, 25, x, kScaleMargin);
      continue;
    }
    // Slots are half hours, so slot 8 is labelled 4; the right edge gets a tick but no label.
    if (i != kSlotsPerDay) painter.drawText(x - 4, 15, QString::number(i / 2));
    painter.drawLine(x, 20, x, kScaleMargin);
  }
  for (int k = 1; k <= kPlanDays; ++k) {
    const int y = int(std::trunc(k * double(m_rowH) + kScaleMargin));
    painter.drawText(0, y - 5, m_dayNames.at(k - 1));
    painter.drawLine(0, y, kScaleMargin, y);
  }
}
