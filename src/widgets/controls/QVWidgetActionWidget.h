// The row of a QVWidgetAction: a large icon and a text side by side on a
// white row that turns light blue under the pointer (the style sheet selects
// on the dynamic property "hover").
#pragma once

#include <QFrame>
#include <QIcon>
#include <QSize>
#include <QString>

namespace Ui {
class QVWidgetActionWidget;
}

class QVWidgetActionWidget : public QFrame {
  Q_OBJECT

 public:
  explicit QVWidgetActionWidget(QWidget* parent = nullptr);
  ~QVWidgetActionWidget() override;

  void setIcon(const QIcon& icon);
  void setText(const QString& text);
  // w x h: an h x h icon button and a (w - h) x h text.
  void setActionSize(const QSize& size);

 protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Sets "hover" and re-applies the style; false when it already had it.
  bool setHover(bool hover);

  Ui::QVWidgetActionWidget* m_pUi;
};
