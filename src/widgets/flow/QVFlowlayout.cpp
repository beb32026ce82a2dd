/*
 * Adapts Qt's layout interface to flowPlacement. Size queries and real placement both go through
 * doLayout, which collects size hints and gaps, has the rectangles computed, and applies them only
 * when it is not a test run. That shared path keeps the height promised for a width equal to the
 * height used. Items belong to the layout until takeAt hands them out.
 */
#include "widgets/flow/QVFlowlayout.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "widgets/flow/QVFlowGeometry.h"

QVFlowlayout::QVFlowlayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing) {
  if (margin >= 0) setContentsMargins(margin, margin, margin, margin);
}

// Relies on takeAt returning null once the list is empty, which ends the loop; each item is
// deleted here because the layout owns it.
QVFlowlayout::~QVFlowlayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void QVFlowlayout::addItem(QLayoutItem* item) { m_items.append(item); }

int QVFlowlayout::horizontalSpacing() const {
  return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int QVFlowlayout::verticalSpacing() const {
  return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

Qt::Orientations QVFlowlayout::expandingDirections() const { return {}; }

// Wrapping depends on the width alone, so the zero height and origin do not affect the result.
int QVFlowlayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), true); }

QLayoutItem* QVFlowlayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* QVFlowlayout::takeAt(int index) {
  // Qt's layout code also probes past the end and expects null there.
  if (index < 0 || index >= m_items.size()) return nullptr;
  return m_items.takeAt(index);
}

QSize QVFlowlayout::minimumSize() const {
  QSize size(-1, -1);
  for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
  // The uniform margin: the common value of the four, -1 when they differ.
  int left = 0, top = 0, right = 0, bottom = 0;
  getContentsMargins(&left, &top, &right, &bottom);
  const int margin = left == top && left == right && left == bottom ? left : -1;
  return size + QSize(2 * margin, 2 * margin);
}

void QVFlowlayout::setGeometry(const QRect& rect) {
  // The base class records the rectangle that geometry() returns; the items are moved only by
  // doLayout.
  QLayout::setGeometry(rect);
  doLayout(rect, false);
}

int QVFlowlayout::doLayout(const QRect& rect, bool testOnly) const {
  int left = 0, top = 0, right = 0, bottom = 0;
  getContentsMargins(&left, &top, &right, &bottom);
  QVector<QVFlowItem> items;
  items.reserve(m_items.size());
  for (QLayoutItem* item : m_items) {
    int hGap = horizontalSpacing();
    int vGap = verticalSpacing();
    // Without a spacing of its own or of the parent: the style's spacing
    // between two push buttons (the item widget's style, or the application's
    // for an item without a widget).
    const QWidget* widget = item->widget();
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // A gap is still negative here when there is no parent, or when the style reports -1 because
    // its spacing varies by control type.
    if (hGap < 0 && style)
      hGap = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    if (vGap < 0 && style) vGap = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
    items.append({item->sizeHint(), hGap, vGap});
  }
  const QVFlowPlacement placement = flowPlacement(rect, QMargins(left, top, right, bottom), items);
  // The rectangles come back in item order, one each, so the same index serves both lists.
  if (!testOnly)
    for (int i = 0; i < m_items.size(); ++i) m_items.at(i)->setGeometry(placement.rects.at(i));
  return placement.height;
}

int QVFlowlayout::smartSpacing(QStyle::PixelMetric metric) const {
  QObject* parent = this->parent();
  if (!parent) return -1;
  // A layout's parent is either a widget or an enclosing layout, which is what makes the cast
  // below valid.
  if (parent->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(parent);
    return widget->style()->pixelMetric(metric, nullptr, widget);
  }
  return static_cast<QLayout*>(parent)->spacing();
}
