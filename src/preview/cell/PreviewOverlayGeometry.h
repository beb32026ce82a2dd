// Where a live cell draws its marks and how it turns a mouse drag into the
// zoomed area: pure arithmetic on pixel sizes, shared by the cell's draw
// callback and its zoom handling. Rectangles are in cell pixels (left, top,
// right, bottom); the player takes fractions of the window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>

#include "wrapper/qt/devBase.h"  // qv_rect

namespace previewoverlay {

struct MarkRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const MarkRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// The alarm mark in the top right corner of a w x h cell.
MarkRect alarmMarkRect(int w, int h);
// The recording mark left of the alarm mark (alarmLeft: the alarm mark's
// left edge, 0 when none was drawn).
MarkRect recordMarkRect(int w, int h, int alarmLeft);
// The mark of a slot (0 rightmost) of the bottom right row of the edition
// with the status marks.
MarkRect statusSlotRect(int slot, int w, int h);

// The rectangle as fractions of a w x h window.
qv_rect fractionRect(const MarkRect& r, int w, int h);
qv_rect fractionRect(const QRect& r, int w, int h);

// Device message types that set the alarm mark, and the index in the
// standard picture set of the mark drawn for one (-1: not handled).
bool isMarkAlarmType(int type);
int alarmPictureIndex(int type);

// Record states of the edition with the status marks: red motion, red I/O,
// red PIR, and plain continuous recording.
bool bRedMotion(int state);
bool bRedIo(int state);
bool bRedPir(int state);
bool bNormal(int state);

// What each of the five status slots shows (0 nothing, 1 green/normal,
// 2 red), from the record state, the device's motion, I/O and PIR flags of
// the channel and the disk alarm status.
std::array<int, 5> statusSlotKinds(int recordState, bool motion, bool io, bool pir, int hddStatus);
// The index in the second picture set of a slot's mark of that kind (-1: none).
int statusPictureIndex(int slot, int kind);

// The zoom rectangle being drawn between the press and the current mouse
// position; null while the drag is shorter than 4 pixels in either direction.
QRect zoomDragRect(const QPoint& press, const QPoint& current);

// The request text of a display ratio kind (0 full window, 1 picture
// proportion, 2 4:3, 3 16:9; empty for any other).
QString displayScaleText(int kind);

}  // namespace previewoverlay
