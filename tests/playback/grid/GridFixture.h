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

// The operator's channel rights for the grid and the bar: playback always,
// capture and record unless refused for the channel. Installed over the
// window tests' rights while it lives (install it after their SetUp).
class ChannelRights {
 public:
  ChannelRights();
  ~ChannelRights();
  ChannelRights(const ChannelRights&) = delete;
  ChannelRights& operator=(const ChannelRights&) = delete;
  QSet<qvChannelData*> noCapture;
  QSet<qvChannelData*> noRecord;

 private:
  class Service;
};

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

  std::unique_ptr<ChannelRights> m_rights;
  std::unique_ptr<QWidget> m_page;
  QStackedWidget* m_stacked = nullptr;
  Widget_Playback_Videos* m_grid = nullptr;

 private:
  Widget_Playback_Video* m_cells[4] = {};
};

}  // namespace pbgrid
