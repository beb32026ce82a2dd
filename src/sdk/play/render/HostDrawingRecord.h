// The drawing operations the wrapper's draw callback made over one picture,
// kept so that a view can draw them again over the following pictures
// without calling back into the host (a host that announces the changes of
// what it draws has its callback run once per change, not once per
// picture). Only the operations a view supports are kept: colour, lines,
// rectangles, solid rectangles and uploaded pictures.
#pragma once

#include <cstddef>
#include <vector>

#include "sdk/play/QVPlay.h"

class IRenderView;

class CHostDrawingRecord {
 public:
  void Clear();
  void SetColor(const qv_color& color);
  void DrawLine(const qv_rect* lines, int count);
  void DrawRect(const qv_rect* rects, int count);
  void DrawSolidRect(const qv_rect* rects, int count, float alpha);
  void DrawPicture(int id, const qv_rect& rect, float alpha);
  // Draws the kept operations again, in their order, through the view.
  void Replay(IRenderView& view) const;
  bool Empty() const { return m_ops.empty(); }

 private:
  enum class Kind { kColor, kLines, kRects, kSolidRects, kPicture };
  struct Op {
    Kind kind;
    qv_color color;  // kColor
    std::size_t first;   // the op's rectangles in m_rects
    int count;
    float alpha;     // kSolidRects, kPicture
    int picture;     // kPicture
  };
  void AddRects(Kind kind, const qv_rect* rects, int count, float alpha);

  std::vector<Op> m_ops;
  std::vector<qv_rect> m_rects;  // capacity kept across Clear: no allocation per change
};
