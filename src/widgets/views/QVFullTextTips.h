// The tool tip of a view's cell that shows its text shortened: the whole
// text, where the model gives no tool tip of its own. Installed on the
// view's viewport, whose tool-tip events it answers; a cell shown whole
// keeps the view's own handling.
#pragma once

#include <QObject>
#include <QString>

class QAbstractItemView;
class QPoint;

class QVFullTextTips : public QObject {
  Q_OBJECT

 public:
  // Installs the tips on the view (once; they go with the view).
  static void install(QAbstractItemView* view);
  // The tip of the cell at the viewport point: its whole text when the view
  // shows it cut and the model has no tool tip there; otherwise empty.
  static QString tipAt(const QAbstractItemView& view, const QPoint& point);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit QVFullTextTips(QAbstractItemView* view);

  QAbstractItemView* m_view;
};
