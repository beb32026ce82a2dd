/*
 * Turns a PTZ command code and its body into one line of text. The code is looked up among the
 * moves, then the presets, then the cruise, and the group that matches decides how the body's
 * words are read; word 0 is the channel in all of them.
 */
#include "devsim/DevSimPtzText.h"

#include <cstdio>

namespace devsim {
namespace {

struct Named {
  uint16_t code;
  const char* name;
};

// The moves take (stop flag, speed); the presets (number, 3); the cruise
// (stop flag, line, interval, speed).
constexpr Named kMoves[] = {{1, "up"},          {2, "down"},       {3, "left"},       {4, "right"},
                            {5, "up left"},     {6, "up right"},   {7, "down left"},  {8, "down right"},
                            {11, "zoom in"},    {12, "zoom out"},  {13, "focus near"}, {14, "focus far"},
                            {15, "iris open"},  {16, "iris close"}, {21, "auto scan"}};
constexpr Named kPresets[] = {{91, "preset set"}, {92, "preset clear"}, {93, "preset call"}};
constexpr uint16_t kCruise = 51;

// Word i needs 4 * i + 4 bytes. A missing word reads as 0, so a body without its stop flag shows
// as "start".
uint32_t BodyWord(const std::vector<uint8_t>& body, size_t i) {
  if (body.size() < 4 * i + 4) return 0;
  return uint32_t(body[4 * i]) | uint32_t(body[4 * i + 1]) << 8 | uint32_t(body[4 * i + 2]) << 16 |
         uint32_t(body[4 * i + 3]) << 24;
}

// N is deduced from the array, so a table can grow without a separate length.
template <size_t N>
const char* Find(const Named (&table)[N], uint16_t code) {
  for (const Named& n : table)
    if (n.code == code) return n.name;
  return nullptr;
}

const char* Flag(uint32_t stop) { return stop != 0 ? "stop" : "start"; }

}  // namespace

std::string DescribePtz(uint16_t code, const std::vector<uint8_t>& body) {
  char text[160];
  const unsigned ch = BodyWord(body, 0);
  if (const char* move = Find(kMoves, code)) {
    // Code 1 with words 2, 0, 50 gives "up start ch=2 speed=50".
    std::snprintf(text, sizeof text, "%s %s ch=%u speed=%u", move, Flag(BodyWord(body, 1)), ch, BodyWord(body, 2));
  } else if (const char* preset = Find(kPresets, code)) {
    std::snprintf(text, sizeof text, "%s ch=%u no=%u", preset, ch, BodyWord(body, 1));
  } else if (code == kCruise) {
    std::snprintf(text, sizeof text, "cruise %s ch=%u line=%u time=%u speed=%u", Flag(BodyWord(body, 1)), ch,
                  BodyWord(body, 2), BodyWord(body, 3), BodyWord(body, 4));
  } else {
    // An unnamed code shows its words raw, since their meaning depends on the code.
    std::snprintf(text, sizeof text, "code %u ch=%u words=%u,%u,%u,%u", unsigned(code), ch, BodyWord(body, 1),
                  BodyWord(body, 2), BodyWord(body, 3), BodyWord(body, 4));
  }
  return text;
}

}  // namespace devsim
