// The playback grid's test bed on the playback windows' one: a page widget
// with a stacked widget that holds the grid, four windows of the page in a
// two by two grid (the page's current window follows the selection, as the
// page makes it), the capture and record rights granted or refused per
// channel, and screenshots under the build's artifacts folder.
#pragma once

#include <QSet>
#include <QStackedWidget>
#include <QString>
#include <memory>

#include "playback/grid/Widget_Playback_Videos.h"
#include "playback/window/WindowFixture.h"

namespace pbgrid {

class GridTest : public pbwindow::WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Window n of the grid (0 to 3).
  Widget_Playback_Video* cell(int n) const { return m_cells[n]; }
  // Window n with a channel of the device and a record on its row, its
  // record files shown (the day search has ended), playing or not.
  Widget_Playback_Video* prepared(int n, bool play);
  // A press of the button on the window, as the operator makes it.
  static void press(QWidget* target, Qt::MouseButton button, const QPoint& at = QPoint(20, 40));
  // Entry enabled states in menu order: play, stop, snapshot, record,
  // fisheye, full screen.
  QList<bool> enabled() const;
  // The text an entry shows.
  static QString textOf(QVWidgetAction* action);
  // Saves the widget's picture as <name>.png under artifacts/playback/grid.
  static void screenshot(QWidget* widget, const QString& name);

  QSet<qvChannelData*> m_noCapture;
  QSet<qvChannelData*> m_noRecord;
  std::unique_ptr<QWidget> m_page;
  QStackedWidget* m_stacked = nullptr;
  Widget_Playback_Videos* m_grid = nullptr;

 private:
  class Rights;
  Widget_Playback_Video* m_cells[4] = {};
};

}  // namespace pbgrid
