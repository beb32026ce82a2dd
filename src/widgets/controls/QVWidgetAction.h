// A menu entry of the video windows' context menus: a QWidgetAction whose
// widget shows a large icon and a text (QVWidgetActionWidget, 240 x 40 in the
// menus that use it).
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>
#include <QWidgetAction>

class QVWidgetActionWidget;

class QVWidgetAction : public QWidgetAction {
  Q_OBJECT

 public:
  explicit QVWidgetAction(QObject* parent = nullptr);

  void setIcon(const QIcon& icon);
  void setText(const QString& text);
  void setActionSize(const QSize& size);
  QVWidgetActionWidget* actionWidget() const { return m_pWidget; }

 private:
  QVWidgetActionWidget* m_pWidget;  // owned by the action
};
