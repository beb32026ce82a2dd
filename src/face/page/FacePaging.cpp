/*
 * Pure calculations on page indexes that count from 0; only the typed number counts from 1.
 */
#include "face/page/FacePaging.h"

namespace FacePaging {

int pageCount(qint64 total) {
  if (total <= 0) return 0;
  // A remainder adds one page: 61 results give 2 full pages and a third with 1.
  return int(total / kPageSize + (total % kPageSize ? 1 : 0));
}

// Widened before multiplying: index 666666665 starts at 19999999950, beyond an int.
qint64 firstResult(int pageIndex) { return qint64(pageIndex) * kPageSize; }

int target(Button button, int current, int count) {
  if (count <= 0) return kNone;
  switch (button) {
    case Button::First:
      return 0;
    case Button::Last:
      return count - 1;
    case Button::Prev:
      return current > 0 ? current - 1 : kNone;
    case Button::Next:
      return current < count - 1 ? current + 1 : kNone;
  }
  return kNone;
}

int typedTarget(qint64 typed, int count) {
  if (typed < 1 || typed > count) return kNone;
  return int(typed - 1);
}

}  // namespace FacePaging
