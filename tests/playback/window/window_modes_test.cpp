// The play modes of a playback window as sequences: each step is one
// operation with the device's result, and the test checks the text sent,
// the result returned, the speed label and the steps afterwards.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "playback/window/WindowFixture.h"

namespace pbwindow {
namespace {

// Play and Stop are steps too, so a sequence can show which counters outlive the end of a
// playback.
enum class Op { Faster, Slower, Single, Normal, Reverse, Speed, Pause, Stop, Play };

// One operation and the whole state expected after it. The two step counters rest at 5: faster
// climbs from 6 (2x) to 9 (16x) and wraps to 6, slower falls from 4 (1/2) to 1 (1/16) and wraps to
// 4.
struct Step {
  Op op;
  int arg;          // the speed code of Speed; 0 pause / 1 resume for Pause
  int deviceResult;  // what setPlayMode answers
  // A refused operation has a text here as well, because the device is asked first and its answer
  // then decides whether the window changes.
  const char* sent;  // the operation type sent, or null for none
  const char* label;  // the speed label afterwards
  int fasterStep;
  int slowerStep;
};

// The steps run on a single window, so each expectation builds on the steps before it.
struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

class PlayModes : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A recorder (not a camera) whose capability bits allow reverse play.
    m_caps = new QVDevParamWrap(device());
    QJsonObject info{{"ControlBit2", 2}};
    m_caps->init(0, info, 0);
    device()->m_paramWrap = m_caps;
  }
  void TearDown() override {
    // Takes the capabilities off the device before the base fixture is torn down, so the device
    // does not keep the pointer this test gave it.
    device()->m_paramWrap = nullptr;
    WindowTest::TearDown();
  }
  // Maps a step to the window's method. Operations that return nothing give 0 here, which says
  // nothing about the device's answer.
  int run(Widget_Playback_Video* w, const Step& s) {
    switch (s.op) {
      case Op::Faster: return w->faster();
      case Op::Slower: return w->slower();
      case Op::Single: return w->single();
      case Op::Normal: return w->normalPlay();
      case Op::Reverse: return w->reverse();
      case Op::Speed: w->setVideoSpeed(quint8(s.arg)); return 0;
      case Op::Pause: w->pause(s.arg == 0 ? QStringLiteral("pause") : QStringLiteral("normal")); return 0;
      case Op::Stop: w->stop(); return 0;
      case Op::Play: w->play(); return 0;
    }
    return 0;
  }
  QVDevParamWrap* m_caps = nullptr;
};

// The sequences differ mainly in what they keep. After 4x, single frame leaves the counter at 7
// but the next faster starts again at 2x, while normal speed after 2x lets the next faster go on
// to 4x. Stop puts the faster and slower counters back to 5, but reverse goes on from 4x to 8x
// after stop and play. A speed code from the page changes the label and leaves both counters
// alone.
TEST_F(PlayModes, SequencesSendTheirTextsAndKeepTheirSteps) {
  // Without this capability reverse() returns -1 before it asks the device, and the reverse
  // sequence would fail for the wrong reason.
  ASSERT_TRUE(m_caps->isSupportRemotePlaybackReverse());
  const Sequence sequences[] = {
      {"faster cycles 2x to 16x and back to 2x",
       {{Op::Faster, 0, 0, "2 times faster", ">>2x", 6, 5},
        {Op::Faster, 0, 0, "4 times faster", ">>4x", 7, 5},
        {Op::Faster, 0, 0, "8 times faster", ">>8x", 8, 5},
        {Op::Faster, 0, 0, "16 times faster", ">>16x", 9, 5},
        {Op::Faster, 0, 0, "2 times faster", ">>2x", 6, 5}}},
      {"slower cycles 1/2 to 1/16 and back to 1/2",
       {{Op::Slower, 0, 0, "2 times slower", ">>1/2", 5, 4},
        {Op::Slower, 0, 0, "4 times slower", ">>1/4", 5, 3},
        {Op::Slower, 0, 0, "8 times slower", ">>1/8", 5, 2},
        {Op::Slower, 0, 0, "16 times slower", ">>1/16", 5, 1},
        {Op::Slower, 0, 0, "2 times slower", ">>1/2", 5, 4}}},
      {"single frame, then faster starts at 2x",
       {{Op::Faster, 0, 0, "2 times faster", ">>2x", 6, 5},
        {Op::Faster, 0, 0, "4 times faster", ">>4x", 7, 5},
        {Op::Single, 0, 0, "single frame", ">>>", 7, 5},
        {Op::Single, 0, 0, "single frame", ">>>", 7, 5},
        {Op::Faster, 0, 0, "2 times faster", ">>2x", 6, 5}}},
      {"single frame, then slower starts at 1/2",
       {{Op::Slower, 0, 0, "2 times slower", ">>1/2", 5, 4},
        {Op::Slower, 0, 0, "4 times slower", ">>1/4", 5, 3},
        {Op::Single, 0, 0, "single frame", ">>>", 5, 3},
        {Op::Slower, 0, 0, "2 times slower", ">>1/2", 5, 4}}},
      {"a refused step keeps the step and the label",
       {{Op::Faster, 0, 0, "2 times faster", ">>2x", 6, 5},
        {Op::Faster, 0, -1, "4 times faster", ">>2x", 6, 5},
        {Op::Slower, 0, -3, "2 times slower", ">>2x", 6, 5},
        {Op::Faster, 0, 0, "4 times faster", ">>4x", 7, 5}}},
      {"normal speed clears the label and keeps the steps",
       {{Op::Faster, 0, 0, "2 times faster", ">>2x", 6, 5},
        {Op::Normal, 0, 0, "normal", "", 6, 5},
        {Op::Faster, 0, 0, "4 times faster", ">>4x", 7, 5}}},
      {"reverse cycles 1x to 16x and survives a stop",
       {{Op::Reverse, 0, 0, "1 times reverse", "<<1x", 5, 5},
        {Op::Reverse, 0, 0, "2 times reverse", "<<2x", 5, 5},
        {Op::Reverse, 0, -1, "4 times reverse", "<<2x", 5, 5},
        {Op::Reverse, 0, 0, "4 times reverse", "<<4x", 5, 5},
        {Op::Stop, 0, 0, nullptr, "", 5, 5},
        {Op::Play, 0, 0, nullptr, "", 5, 5},
        {Op::Reverse, 0, 0, "8 times reverse", "<<8x", 5, 5},
        {Op::Reverse, 0, 0, "16 times reverse", "<<16x", 5, 5},
        {Op::Reverse, 0, 0, "1 times reverse", "<<1x", 5, 5}}},
      {"speed codes from the page: 10 sends normal, 0 and 11 nothing",
       {{Op::Speed, 7, 0, "4 times faster", ">>4x", 5, 5},
        {Op::Speed, 10, 0, "normal", "", 5, 5},
        {Op::Speed, 0, 0, nullptr, "", 5, 5},
        {Op::Speed, 11, 0, nullptr, "", 5, 5},
        {Op::Speed, 2, 0, "8 times slower", ">>1/8", 5, 5}}},
      {"pause and resume",
       {{Op::Pause, 0, 0, "pause", "", 5, 5}, {Op::Pause, 1, 0, "normal", "", 5, 5}}},
      {"stop resets the faster and slower steps",
       {{Op::Faster, 0, 0, "2 times faster", ">>2x", 6, 5},
        {Op::Slower, 0, 0, "2 times slower", ">>1/2", 6, 4},
        {Op::Stop, 0, 0, nullptr, "", 5, 5},
        {Op::Play, 0, 0, nullptr, "", 5, 5},
        {Op::Faster, 0, 0, "2 times faster", ">>2x", 6, 5}}},
  };
  int index = 0;
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    // A new window for each sequence, spread over the four slots, so no counter carries over from
    // the sequence before.
    Widget_Playback_Video* w = ready(index % 4, quint64(index));
    w->setSelected(true);
    int n = 0;
    for (const Step& s : sequence.steps) {
      SCOPED_TRACE(n++);
      // Cleared for every step, so exactly one setPlayMode call belongs to a step that sends, and
      // none to a step that does not.
      dev().clearCalls();
      // Must be set before run(), as the window reads the answer during the operation. In the
      // refused sequence -1 leaves the counter at 6 and the label at 2x, so the later faster asks
      // for 4x once more.
      dev().setResult(QStringLiteral("setPlayMode"), s.deviceResult);
      const int result = run(w, s);
      const QList<FakeDevBase::Call> sent = dev().calls(QStringLiteral("setPlayMode"));
      if (s.sent) {
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].session, w->session());
        const QJsonObject o = QJsonDocument::fromJson(sent[0].text).object();
        // The text holds the operation type and nothing else; an added key would fail here.
        EXPECT_EQ(o.size(), 1);
        EXPECT_EQ(o.value("operation type").toString(), QString::fromLatin1(s.sent));
        // Speed and Pause have no return value, so run() has no device result to compare for them.
        if (s.op != Op::Speed && s.op != Op::Pause) {
          EXPECT_EQ(result, s.deviceResult);
        }
      } else {
        EXPECT_TRUE(sent.isEmpty());
      }
      EXPECT_EQ(w->speedText(), QString::fromLatin1(s.label));
      EXPECT_EQ(w->m_fasterStep, s.fasterStep);
      EXPECT_EQ(w->m_slowerStep, s.slowerStep);
    }
    // The answer stays set on the fake device until it is changed, so it goes back to success
    // before the next window.
    dev().setResult(QStringLiteral("setPlayMode"), 0);
    w->stop();
    ++index;
  }
}

TEST_F(PlayModes, StatesAndSpeedSignals) {
  Widget_Playback_Video* w = ready(0, 0);
  w->setSelected(true);
  QSignalSpy speeds(w, &Widget_Playback_Video::updateVideoSpeed);

  EXPECT_EQ(w->single(), 0);
  // State 1 is set by single frame and by a changed speed, state 2 by normal play.
  EXPECT_EQ(w->m_playState, 1);
  EXPECT_TRUE(w->isSingleFrame());
  EXPECT_EQ(w->single(), 0);  // shown once
  ASSERT_EQ(speeds.size(), 1);
  // Single frame is reported to the page as 10. In the other direction, setVideoSpeed(10) sends
  // "normal", so the code does not mean the same both ways.
  EXPECT_EQ(speeds.at(0).at(0).toUInt(), 10u);
  // Reselecting the window shows single frame again.
  w->setSelected(true);
  EXPECT_EQ(speeds.last().at(0).toUInt(), 10u);

  EXPECT_EQ(w->normalPlay(), 0);
  EXPECT_EQ(w->m_playState, 2);
  w->setVideoSpeed(8);
  EXPECT_EQ(w->speedCode(), 8);
  EXPECT_FALSE(w->isSingleFrame());
  EXPECT_EQ(w->m_playState, 1);
  // The new speed replaces the single frame both in the window and in what the page is told.
  EXPECT_EQ(speeds.last().at(0).toUInt(), 8u);
  // A refused code keeps the one before.
  dev().setResult(QStringLiteral("setPlayMode"), -2);
  // The device answers -2, so neither the code nor the label moves from 8.
  w->setVideoSpeed(3);
  EXPECT_EQ(w->speedCode(), 8);
  EXPECT_EQ(w->speedText(), QStringLiteral(">>8x"));

  dev().setResult(QStringLiteral("setPlayMode"), 0);
  w->pause(QStringLiteral("pause"));
  EXPECT_TRUE(w->m_bPaused);
  w->pause(QStringLiteral("normal"));
  EXPECT_FALSE(w->m_bPaused);
  EXPECT_EQ(w->m_playState, 1);  // resuming keeps trick play
  // A stopped window refuses every mode without asking the device.
  w->stop();
  dev().clearCalls();
  // The device is set to answer 0 at this point, so each -1 below comes from the window.
  EXPECT_EQ(w->faster(), -1);
  EXPECT_EQ(w->slower(), -1);
  EXPECT_EQ(w->single(), -1);
  EXPECT_EQ(w->normalPlay(), -1);
  EXPECT_EQ(w->reverse(), -1);
  EXPECT_EQ(dev().count(QStringLiteral("setPlayMode")), 0);
}

// With no capability object on the device reverse counts as unsupported: no text is sent, the user
// gets the notice, and the reverse counter stays at 0.
TEST_F(PlayModes, ReverseOnADeviceWithoutItIsRefusedWithANotice) {
  device()->m_paramWrap = nullptr;
  Widget_Playback_Video* w = ready(0, 0);
  EXPECT_EQ(w->reverse(), -1);
  EXPECT_EQ(dev().count(QStringLiteral("setPlayMode")), 0);
  EXPECT_EQ(notices(), QStringList{QStringLiteral("T1147")});
  EXPECT_EQ(w->reverseStep(), 0);
}

TEST_F(PlayModes, FisheyeWindowReportsSpeedsThroughItsOwnSignal) {
  Widget_Playback_Video* w = ready(0, 0, false);
  w->m_bFisheyeWnd = true;
  w->play();
  QSignalSpy fisheye(w, &Widget_Playback_Video::updateFisheyeWidgetSpeed);
  QSignalSpy page(w, &Widget_Playback_Video::updateVideoSpeed);
  // A fisheye window does not become the page's selected window, and selecting it reports no
  // speed. The three signals below come from single(), setVideoSpeed() and stop().
  w->setSelected(true);
  EXPECT_EQ(m_page.m_pSelWnd, nullptr);
  EXPECT_EQ(w->single(), 0);
  w->setVideoSpeed(6);
  w->stop();
  ASSERT_EQ(fisheye.size(), 3);
  EXPECT_EQ(fisheye.at(0).at(0).toUInt(), 10u);
  EXPECT_EQ(fisheye.at(1).at(0).toUInt(), 6u);
  // The stop reports 5, which puts the display back to normal speed after the 6.
  EXPECT_EQ(fisheye.at(2).at(0).toUInt(), 5u);
  EXPECT_TRUE(page.isEmpty());
}

}  // namespace
}  // namespace pbwindow
