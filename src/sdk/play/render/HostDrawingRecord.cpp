/*
 * Turns draw calls into a list of tagged operations and plays them back in the order they came.
 * The rectangles of all operations sit end to end in m_rects, and an operation finds its own by
 * start index and count.
 */
#include "sdk/play/render/HostDrawingRecord.h"

#include "sdk/play/render/RenderView.h"

void CHostDrawingRecord::Clear() {
  m_ops.clear();
  m_rects.clear();
}

void CHostDrawingRecord::SetColor(const qv_color& color) {
  Op op{};
  op.kind = Kind::kColor;
  op.color = color;
  m_ops.push_back(op);
}

void CHostDrawingRecord::AddRects(Kind kind, const qv_rect* rects, int count, float alpha) {
  if (rects == nullptr || count <= 0) return;
  Op op{};
  op.kind = kind;
  // An index stays right when a later insert moves m_rects to new memory; a pointer would not.
  // With 3 rectangles already kept, a call with 2 gets first = 3.
  op.first = m_rects.size();
  op.count = count;
  op.alpha = alpha;
  m_rects.insert(m_rects.end(), rects, rects + count);
  m_ops.push_back(op);
}

void CHostDrawingRecord::DrawLine(const qv_rect* lines, int count) { AddRects(Kind::kLines, lines, count, 1.0f); }
void CHostDrawingRecord::DrawRect(const qv_rect* rects, int count) { AddRects(Kind::kRects, rects, count, 1.0f); }
void CHostDrawingRecord::DrawSolidRect(const qv_rect* rects, int count, float alpha) {
  AddRects(Kind::kSolidRects, rects, count, alpha);
}

void CHostDrawingRecord::DrawPicture(int id, const qv_rect& rect, float alpha) {
  AddRects(Kind::kPicture, &rect, 1, alpha);
  // AddRects cannot return early for one rectangle at a real address, so back() is this picture's
  // operation.
  m_ops.back().picture = id;
}

void CHostDrawingRecord::Replay(IRenderView& view) const {
  for (const Op& op : m_ops) {
    const qv_rect* rects = op.kind == Kind::kColor ? nullptr : &m_rects[op.first];
    switch (op.kind) {
      case Kind::kColor:
        view.SetColor(&op.color);
        break;
      case Kind::kLines:
        view.DrawLine(rects, op.count);
        break;
      case Kind::kRects:
        view.DrawRect(rects, op.count);
        break;
      case Kind::kSolidRects:
        view.DrawSolidRect(rects, op.count, op.alpha);
        break;
      case Kind::kPicture:
        view.DrawPicture(op.picture, rects, op.alpha);
        break;
    }
  }
}
