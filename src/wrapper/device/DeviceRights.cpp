/*
 * Answers both queries from bits and small numbers, reading the login response through helpers
 * that turn a missing or mistyped member into 0, so a gap in the JSON reads like a cleared bit.
 * HasAuthority picks a mask by term and channel. HasAbility tries its terms in turn, and for
 * several of them a recorder is judged by the channel's status record and a camera by the login
 * response.
 */
#include "wrapper/device/DeviceRights.h"

#include <cstring>
#include <map>

#include "wrapper/report/DevInfo.h"

namespace qvwrapper {

namespace {

// A text, a negative number or one beyond 32 bits counts as 0; asUInt alone would raise an error
// on such numbers.
uint32_t UintOrZero(const Json::Value& v) {
  return v.isIntegral() && v.isConvertibleTo(Json::uintValue) ? v.asUInt() : 0;
}

uint32_t MemberUint(const Json::Value& object, const char* key) {
  return object.isObject() ? UintOrZero(object.get(key, Json::Value())) : 0;
}

const Json::Value& Nested(const Json::Value& object, const char* key) {
  // Static, so that the reference returned for an absent member stays valid after the call.
  static const Json::Value kNull;
  if (!object.isObject()) return kNull;
  const Json::Value* v = object.find(key, key + std::strlen(key));
  return v != nullptr ? *v : kNull;
}

uint32_t Element(const Json::Value& object, const char* key, unsigned index) {
  const Json::Value& array = Nested(object, key);
  return array.isArray() && index < array.size() ? UintOrZero(array[index]) : 0;
}

int Bit(uint32_t word, unsigned bit) { return static_cast<int>((word >> bit) & 1u); }

struct RightKeys {
  const char* mask;
  const char* extended;
};

const std::map<std::string, RightKeys>& RightTerms() {
  static const std::map<std::string, RightKeys> kTerms = {
      {"preview", {"PreviewChannel", "PreviewChannel_EX"}},
      {"remote playback", {"PlayBackChannel", "PlayBackChannel_EX"}},
      {"download", {"BackupChannel", "BackupChannel_EX"}},
      {"ptz", {"PtzControlChannel", "PtzControlChannel_Ex"}},
  };
  return kTerms;
}

}  // namespace

int HasAuthority(const Json::Value& loginRsp, const std::string& term, uint64_t channel) {
  const auto it = RightTerms().find(term);
  if (it == RightTerms().end() || channel >= kRightChannels) return 0;
  if (channel < 32) return Bit(MemberUint(loginRsp, it->second.mask), static_cast<unsigned>(channel));
  // Channel 70 gives n = 38, which is bit 6 of element 1. The range check above keeps the element
  // at 7 or below.
  const uint64_t n = channel - 32;
  return Bit(Element(loginRsp, it->second.extended, static_cast<unsigned>(n / 32)), static_cast<unsigned>(n % 32));
}

int HasAbility(const AbilitySources& s, const std::string& term) {
  uint32_t abilities = 0;
  constexpr size_t kAbilitiesOffset = 52;
  // Copied because the bytes at 52 need not be aligned for a 32-bit read.
  std::memcpy(&abilities, s.channelStatus.data() + kAbilitiesOffset, sizeof abilities);
  const Json::Value& rsp = s.loginRsp;
  const bool recorder = s.deviceType == kDevTypeHybridRecorder || s.deviceType == kDevTypeRecorder;
  const bool camera = s.deviceType == kDevTypeIpCamera;
  const uint32_t talkMode = MemberUint(rsp, "TalkMode");

  // A device that is neither recorder nor camera gets 1 for the three stream terms, but 0 for
  // "ptz", the two channel talk terms and "fisheye".
  if (term == "main stream") return recorder ? Bit(abilities, 0) : 1;
  if (term == "sub stream") return recorder ? Bit(abilities, 1) : 1;
  if (term == "mobile stream") {
    if (recorder) return Bit(abilities, 2);
    return camera ? Bit(MemberUint(rsp, "PageControl2"), 6) : 1;
  }
  if (term == "ptz") {
    if (recorder) return Bit(abilities, 10);
    return camera && MemberUint(rsp, "PtzHiddenFlag") == 0 ? 1 : 0;
  }
  if (term == "talk to device") return MemberUint(rsp, "DualtalkShowTag") != 0 ? 1 : 0;
  if (term == "talk to device analogue audio") return MemberUint(rsp, "DualtalkShowTag") != 0 && talkMode == 4 ? 1 : 0;
  if (term == "talk to channel half duplex") {
    if (recorder) return Bit(abilities, 28);
    // Talk mode 3 satisfies both channel talk terms, 1 just this one and 2 just full duplex.
    return camera && (talkMode == 1 || talkMode == 3) ? 1 : 0;
  }
  if (term == "talk to channel full duplex") {
    if (recorder) return Bit(abilities, 29);
    return camera && (talkMode == 2 || talkMode == 3) ? 1 : 0;
  }
  if (term == "fisheye") {
    if (recorder) return Bit(abilities, 19);
    return camera && MemberUint(Nested(rsp, "FishEye"), "isFishEye") != 0 ? 1 : 0;
  }
  if (term == "reverse playback") return Bit(MemberUint(rsp, "ControlBit2"), 1);
  if (term == "human face alarm") {
    if (camera) return Bit(s.allStatusFaceFlags, 7) | Bit(s.allStatusFaceFlags, 8);
    return Bit(Element(rsp, "ControlBitArray", 0), 6);
  }
  if (term == "human face param") return camera ? 0 : Bit(Element(rsp, "ControlBitArray", 0), 7);
  if (term == "new ptz") return MemberUint(Nested(rsp, "autoFocus"), "PTZVersion") != 0 ? 1 : 0;
  return 0;
}

}  // namespace qvwrapper
