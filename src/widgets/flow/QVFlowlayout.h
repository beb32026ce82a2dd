// A layout that places its widgets left to right and wraps to a new line
// when the next one would pass the right edge, for grids of tiles whose
// number varies. Negative spacings follow the parent's style (or the item
// widgets' style without a parent); a negative margin keeps the style's.
#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

class QVFlowlayout : public QLayout {
 public:
  QVFlowlayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
  ~QVFlowlayout() override;

  void addItem(QLayoutItem* item) override;
  int horizontalSpacing() const;
  int verticalSpacing() const;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  int count() const override { return m_items.size(); }
  QLayoutItem* itemAt(int index) const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;
  QSize sizeHint() const override { return minimumSize(); }
  QLayoutItem* takeAt(int index) override;

 private:
  int doLayout(const QRect& rect, bool testOnly) const;
  // The parent widget's style metric, or the parent layout's spacing; -1
  // without a parent.
  int smartSpacing(QStyle::PixelMetric metric) const;

  QList<QLayoutItem*> m_items;
  int m_hSpace;
  int m_vSpace;
};
