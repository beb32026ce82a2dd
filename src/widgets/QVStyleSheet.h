// The styles that change with a widget's state and the customer edition:
// the dialog frame's title bar (by its style index) and the calendar's day
// cells (by their state). Made once by the service registry; each operation
// sets the widget's own style sheet. The edition flags are read at each call
// (red, then dark or dark B, then green, then gold; the first set one decides,
// none gives the blue default scheme).
#pragma once

#include <QObject>
#include <QString>

class QVStyleSheet : public QObject {
  Q_OBJECT

 public:
  explicit QVStyleSheet(QObject* parent = nullptr);

  // Acts only for the name "SetStyle": the bar (anything with
  // getStyleIndex() and setStyleSheet(), the dialog frame's Dialog_TitleBar)
  // gets the style of its index; an index outside 0 to 3 leaves it as it is.
  template <class Bar>
  void DialogTitleBar(QString name, Bar* bar) {
    if (name != QLatin1String("SetStyle") || !bar) return;
    const QString style = titleBarStyle(bar->getStyleIndex());
    if (!style.isNull()) bar->setStyleSheet(style);
  }

  // Acts only for the name "select_true": the calendar cell gets the style of
  // its state (0 weekday, 1 weekend, 2 selected, 3 other month); any other
  // state removes the cell's own style.
  template <class Button>
  void QvCalendarButton_(QString name, Button* button, int state) {
    if (name != QLatin1String("select_true") || !button) return;
    button->setStyleSheet(calendarButtonStyle(state));
  }

  // The title bar style of an index under the current edition; a null text
  // outside 0 to 3.
  static QString titleBarStyle(int styleIndex);
  // The calendar cell style of a state under the current edition; empty
  // outside 0 to 3.
  static QString calendarButtonStyle(int state);
};
