/*
 * Works out where a cell's marks go and which picture each takes, keeping no state. Mark
 * rectangles are made in cell pixels and become fractions of the cell only in fractionRect. The
 * picture indexes returned here must match the order of the uploaded picture lists.
 */
#include "preview/cell/PreviewOverlayGeometry.h"

#include <algorithm>
#include <cstdlib>

#include "wrapper/qt/DevRequests.h"

namespace previewoverlay {

namespace {
// Marks are 32 pixels square with a 5-pixel margin in a cell of at least
// 201 x 147; smaller cells shrink them in proportion.
constexpr int kMark = 32;
constexpr int kMargin = 5;
constexpr int kFullW = 201;
constexpr int kFullH = 147;
constexpr int kMinZoomDrag = 4;

// Both sides must reach their limit: a wide but low cell counts as small.
bool fullSize(int w, int h) { return w >= kFullW && h >= kFullH; }
// A height of 73 gives 73 * 32 / 146 + 5 = 21; the cap holds the result at 37.
int smallBottom(int h) { return std::min(h * kMark / 146 + kMargin, kMark + kMargin); }

bool inSet(int state, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), state) != set.end(); }
}  // namespace

MarkRect alarmMarkRect(int w, int h) {
  MarkRect r;
  r.top = kMargin;
  r.right = w - kMargin;
  if (fullSize(w, h)) {
    r.left = w - (kMark + kMargin);
    r.bottom = kMark + kMargin;
  } else {
    r.bottom = smallBottom(h);
    // A small cell wider than 206 is one that is too low, so its mark keeps the full 32 pixels
    // across. At w = 100 the left edge is 100 - 5 - 16 = 79.
    r.left = w > 206 ? w - (kMark + kMargin) : w - kMargin - w * kMark / 200;
  }
  return r;
}

MarkRect recordMarkRect(int w, int h, int alarmLeft) {
  MarkRect r;
  r.top = kMargin;
  // Leaves 2 pixels to the alarm mark, or takes the corner when there is none. In a 300 x 200 cell
  // the alarm mark starts at 263, so this one runs from 229 to 261.
  r.right = alarmLeft != 0 ? alarmLeft - 2 : w - kMargin;
  if (fullSize(w, h)) {
    r.left = r.right - kMark;
    r.bottom = kMark + kMargin;
  } else {
    r.bottom = smallBottom(h);
    r.left = w > 206 ? r.right - kMark : r.right - w * kMark / 200;
  }
  return r;
}

MarkRect statusSlotRect(int slot, int w, int h) {
  const int p = kMark * slot;
  MarkRect r;
  r.bottom = h - kMargin;
  if (fullSize(w, h)) {
    r.left = w - (p + kMark + kMargin);
    r.right = w - (p + kMargin);
    r.top = h - (kMark + kMargin);
  } else {
    r.top = (h - kMargin) - h * kMark / 146;
    // Scaled offsets apply until they would exceed the full-size ones. At w = 100, slot 1 has p =
    // 32 and runs from 100 - (32 + 5) = 63 to 100 - (16 + 5) = 79.
    if (w * (p + kMark) / 200 <= p + kMark) {
      r.left = w - (w * (p + kMark) / 200 + kMargin);
      r.right = w - (w * p / 200 + kMargin);
    } else {
      r.left = w - (p + kMark + kMargin);
      r.right = w - (p + kMargin);
    }
  }
  return r;
}

qv_rect fractionRect(const MarkRect& r, int w, int h) {
  // A cell without a size gives an empty rectangle instead of a division by zero.
  if (w <= 0 || h <= 0) return qv_rect{0, 0, 0, 0};
  return qv_rect{float(r.left) / float(w), float(r.top) / float(h), float(r.right) / float(w),
                 float(r.bottom) / float(h)};
}

qv_rect fractionRect(const QRect& r, int w, int h) {
  // The rectangle's far edges are where the drag ended, one past its last pixel.
  return fractionRect(MarkRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, w, h);
}

bool isMarkAlarmType(int type) { return inSet(type, {187, 191, 192, 207, 215, 216, 218, 248, 249, 250, 251}); }

// Handles the same types as isMarkAlarmType, so the two lists must change together. Index 4 is not
// returned because the recording mark uses it.
int alarmPictureIndex(int type) {
  switch (type) {
    case 207: return 0;  // "model/covered"
    case 215: case 216: case 218: case 248: case 249: case 250: case 251: return 1;  // "model/intelligent"
    case 191: return 2;  // "model/motion"
    case 187: return 3;  // "model/PIR"
    case 192: return 5;  // "model/IO"
    default: return -1;
  }
}

// The red sets overlap: state 13 turns motion and I/O red, state 10 all three.
bool bRedMotion(int state) { return inSet(state, {3, 5, 8, 10, 12, 13, 15, 17}); }
bool bRedIo(int state) { return inSet(state, {4, 5, 9, 10, 11, 13, 16, 17}); }
bool bRedPir(int state) { return inSet(state, {7, 8, 9, 10, 14, 15, 16, 17}); }
bool bNormal(int state) { return state == 1; }

std::array<int, 5> statusSlotKinds(int recordState, bool motion, bool io, bool pir, int hddStatus) {
  std::array<int, 5> kinds{};
  // Red from the record state wins over green from the device's flag.
  kinds[0] = bRedMotion(recordState) ? 2 : motion ? 1 : 0;
  kinds[1] = bRedIo(recordState) ? 2 : io ? 1 : 0;
  kinds[2] = bRedPir(recordState) ? 2 : pir ? 1 : 0;
  kinds[3] = bNormal(recordState) ? 1 : 0;
  kinds[4] = hddStatus >= 2 ? 1 : 0;
  return kinds;
}

int statusPictureIndex(int slot, int kind) {
  if (kind <= 0) return -1;
  // The first three slots take two pictures each: slot 1 with kind 2 gives 2 * 1 + 2 - 1 = 3.
  if (slot >= 0 && slot <= 2 && kind <= 2) return 2 * slot + kind - 1;  // green, red
  if (slot == 3 && kind == 1) return 6;  // "model/Continous"
  if (slot == 4 && kind == 1) return 7;  // "model/Red_Hdd"
  return -1;
}

QRect zoomDragRect(const QPoint& press, const QPoint& current) {
  const int dx = current.x() - press.x();
  const int dy = current.y() - press.y();
  if (std::abs(dx) < kMinZoomDrag || std::abs(dy) < kMinZoomDrag) return QRect();
  // The smaller coordinates make the corner, so the drag may go in any direction: from (50, 40) to
  // (10, 20) gives a 40 x 20 area at (10, 20).
  return QRect(std::min(press.x(), current.x()), std::min(press.y(), current.y()), std::abs(dx), std::abs(dy));
}

QString displayScaleText(int kind) { return devrequest::proportionName(kind); }

}  // namespace previewoverlay
