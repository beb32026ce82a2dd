// A time line of 1,400 pixels (100 pixels per tick, scale from x 120 to
// 1319) in the four-row mode, shown on the offscreen screen.
#pragma once

#include <QColor>
#include <memory>

#include "playback/PlaybackTestSupport.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"

namespace pbtest {

// The colour of a row's bar where no record covers it.
inline const QColor kBar(199, 214, 222);

class TimeLineFixture : public PlaybackTest {
 protected:
  void SetUp() override {
    line = std::make_unique<Widget_Playback_TimeCtrl>();
    line->resize(1400, 130);
    line->setSearchChlNum(4);
    line->show();
  }
  void TearDown() override {
    line.reset();
    PlaybackTest::TearDown();
  }
  // Screen x of a time of day.
  int xOf(const QTime& t) const { return line->ChangeTimeToPos(t.hour(), t.minute(), t.second()) + 120; }
  // The time the line reads at screen x.
  QTime timeAt(int x) const {
    QTime t(0, 0, 0);
    line->GetCurTimeByPos(x, t);
    return t;
  }
  // The middle of row r's bar.
  static int rowY(int r) { return 40 + 25 * r; }

  std::unique_ptr<Widget_Playback_TimeCtrl> line;
};

}  // namespace pbtest
