// The playback page's test bed on the playback windows' one: the page in
// account login over the two fake devices, the group tree's playback checks
// replaced by a list the test fills, the download right chosen by the test,
// and helpers that run a day search to its end.
#pragma once

#include <QList>
#include <QSet>
#include <memory>

#include "playback/page/Widget_Playback.h"
#include "playback/window/WindowFixture.h"
#include "settings/QVSessionState.h"

class QAbstractButton;

namespace pbpage {

class PageTest : public pbwindow::WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The login mode the page is built in (QVSessionState::loginType()).
  virtual int loginType() const { return 0; }

  Widget_Playback& page() { return *m_pagePtr; }
  // The page's window at list position n.
  Widget_Playback_Video* at(int n) { return page().windows().at(n); }
  // A channel of the device checked in the channel tree.
  qvChannelData* check(quint64 deviceId, quint64 no);
  void checkChannel(qvChannelData* ch) { m_checked.append(ch); }
  // The selected day carries a record mark, as a month search leaves it.
  void markSelectedDay();
  // The days of the shown month whose calendar cells carry a record mark.
  QSet<int> markedDays();
  // Clicks the search button and answers every open day search of the
  // device with one file per search (08:00 to 09:00 of the selected day)
  // and its end marker.
  void searchAndAnswer(quint64 deviceId = pbwindow::kDevice);
  // The button of the form by object name.
  QAbstractButton* button(const char* name);
  void setDownloadRight(bool allowed);

  QList<qvChannelData*> m_checked;
  std::unique_ptr<Widget_Playback> m_pagePtr;

 private:
  class Checks;
  std::shared_ptr<Checks> m_checks;
};

}  // namespace pbpage
