// The volume control's states: what the button and the slider report from
// each state, as sequences of operator actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/volume/QVVolumeState.h"

namespace {

// One action: "button", or the slider moved to a value.
struct Action {
  bool button;
  int value;
};
Action button() { return {true, 0}; }
Action slider(int value) { return {false, value}; }

// What the actions report, as "sound:on", "sound:off" and "volume:<n>".
std::vector<std::string> run(QVVolumeState& state, const std::vector<Action>& actions) {
  std::vector<std::string> reports;
  for (const Action& a : actions) {
    const QVVolumeState::Effects e = a.button ? state.button() : state.slider(a.value);
    if (e.soundSwitched) reports.push_back(*e.soundSwitched ? "sound:on" : "sound:off");
    if (e.volume) reports.push_back("volume:" + std::to_string(*e.volume));
  }
  return reports;
}

TEST(VolumeState, ReportsOfEachAction) {
  struct Case {
    const char* what;
    bool startOn;
    std::vector<Action> actions;
    std::vector<std::string> reports;
    bool endOn;
  };
  const Case cases[] = {
      {"slider to 0 while on", true, {slider(0)}, {"sound:off"}, false},
      {"slider from 0 to 10 while off", false, {slider(10)}, {"sound:on", "volume:10"}, true},
      {"slider moves while on", true, {slider(40), slider(41)}, {"volume:40", "volume:41"}, true},
      {"slider to 0 while off", false, {slider(0)}, {}, false},
      {"button twice from off", false, {button(), button()}, {"sound:on", "sound:off"}, false},
      {"button twice from on", true, {button(), button()}, {"sound:off", "sound:on"}, true},
      {"muted by the button, unmuted by the slider",
       true,
       {button(), slider(30)},
       {"sound:off", "sound:on", "volume:30"},
       true},
  };
  for (const Case& c : cases) {
    QVVolumeState state;
    state.set(c.startOn);
    EXPECT_EQ(run(state, c.actions), c.reports) << c.what;
    EXPECT_EQ(state.soundOn(), c.endOn) << c.what;
  }
}

TEST(VolumeState, StartsWithSoundOff) { EXPECT_FALSE(QVVolumeState().soundOn()); }

}  // namespace
