// The scroll area of a window of the shell; a class of its own only so that
// the style sheet can select it.
#pragma once

#include <QScrollArea>

class QvScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit QvScrollArea(QWidget* parent = nullptr);
};
