/*
 * Turns a mouse drag into a nested zoom area and then into picture fractions. The order is
 * press(), move() as often as needed, then release(); they share a ZoomState, whose band lives for
 * one drag while its area carries over to the next. The remaining functions are pure arithmetic
 * without state.
 */
#include "widgets/video/VideoZoom.h"

#include <cmath>
#include <cstdlib>

namespace videozoom {

namespace {

constexpr int kMinDragDistance = 4;
constexpr int kMoveJitter = 2;

}  // namespace

QPoint eventPoint(const QPointF& position) {
  // floor, not a bare cast, which would round towards zero: -2.7 gives -3 here, but int(-2.2)
  // would give -2.
  return QPoint(int(std::floor(position.x() + 0.5)), int(std::floor(position.y() + 0.5)));
}

bool acceptMove(QPoint press, QPoint last, QPoint pos) {
  // One short side is enough to refuse: from (100, 100), a move to (150, 102) makes no band.
  if (std::abs(pos.x() - press.x()) < kMinDragDistance || std::abs(pos.y() - press.y()) < kMinDragDistance)
    return false;
  return std::abs(pos.x() - last.x()) > kMoveJitter || std::abs(pos.y() - last.y()) > kMoveJitter;
}

QRect band(QPoint press, QPoint pos) {
  return QRect(qMin(pos.x(), press.x()), qMin(pos.y(), press.y()), std::abs(pos.x() - press.x()),
               std::abs(pos.y() - press.y()));
}

QRect nextArea(const QRect& band, const QRect& area, QSize video) {
  if (band.isNull()) return QRect();
  if (area.isNull()) return band;
  if (video.isEmpty()) return area;
  // Single precision, truncated, as the area's pixels were measured.
  const float kx = float(area.width()) / float(video.width());
  const float ky = float(area.height()) / float(video.height());
  const int width = int(float(band.width()) * kx);
  const int height = int(float(band.height()) * ky);
  if (width < kMinAreaSide || height < kMinAreaSide) return area;
  // With a video of 800 x 600 and the area (200, 150, 400 x 300) both factors are 0.5, so the band
  // (100, 100, 200 x 200) becomes (250, 200, 100 x 100).
  return QRect(area.left() + int(float(band.left()) * kx), area.top() + int(float(band.top()) * ky), width, height);
}

qv_rect viewRect(const QRect& area, QSize video) {
  if (area.isNull() || video.isEmpty()) return qv_rect{0.0f, 0.0f, 1.0f, 1.0f};
  const float w = float(video.width());
  const float h = float(video.height());
  // right() is left + width - 1: an area from 200, 400 wide, in a video 800 wide ends at 599 /
  // 800.
  return qv_rect{float(area.left()) / w, float(area.top()) / h, area.right() == -1 ? 1.0f : float(area.right()) / w,
                 area.bottom() == -1 ? 1.0f : float(area.bottom()) / h};
}

qv_rect bandRect(const QRect& band, int width, int height) {
  const float w = float(width > 0 ? width : 1);
  const float h = float(height > 0 ? height : 1);
  return qv_rect{float(band.left()) / w, float(band.top()) / h, float(band.right()) / w, float(band.bottom()) / h};
}

void press(ZoomState& state, QPoint pos) {
  // last starts at the press point, which is how release() recognises a click.
  state.press = state.last = pos;
  state.pressed = true;
}

bool move(ZoomState& state, QPoint pos) {
  if (!state.pressed || !acceptMove(state.press, state.last, pos)) return false;
  state.last = pos;
  state.band = band(state.press, pos);
  return true;
}

qv_rect release(ZoomState& state, QSize video) {
  // The press is over either way: a later move without the button held
  // must not start a rubber band.
  state.pressed = false;
  // Accepted moves lie at least 4 pixels from the press point, so the two are equal only when no
  // move was accepted; a tiny drag thus counts as a click.
  if (state.press == state.last) {
    state.band = state.area = QRect();
    return viewRect(QRect(), video);
  }
  // Needs the band and the previous area together, so the band is cleared only afterwards.
  state.area = nextArea(state.band, state.area, video);
  state.band = QRect();
  return viewRect(state.area, video);
}

}  // namespace videozoom
