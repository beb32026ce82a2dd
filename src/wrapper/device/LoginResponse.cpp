/*
 * Decodes the fixed-layout device information block into JSON by walking tables of key, byte
 * offset and kind. LoginResponseJson writes the plain fields, the split flag bits and the arrays
 * into one object, then adds the two nested objects and the identifier. The keys must keep their
 * exact spelling, odd ones included, because HasAuthority and HasAbility look some of them up by
 * text and read an absent key as 0.
 */
#include "wrapper/device/LoginResponse.h"

#include <cctype>

namespace qvwrapper {

namespace {

enum class Field : uint8_t { U8, U16, U32, Text };

// A field that fills whole bytes. Offsets count from the start of the block: DevVer takes 36 bytes
// from 8 and so ends at 44, where DeviceName begins.
struct Plain {
  const char* key;
  uint16_t offset;
  Field field;
  uint16_t textBytes;  // Text only
};

// Bit fields of a flag byte (width 1) or a 32-bit flag word (width 4).
struct Flag {
  const char* key;
  uint16_t offset;
  uint8_t wordBytes;
  uint8_t firstBit;
  uint8_t bits;
};

struct Array8 {
  const char* key;
  uint16_t offset;  // eight 32-bit values
};

// The word at 228 and the bytes at 232, 240, 244, 247 and 287 have no row here because kFlags
// splits them into bits. Row order does not reach the output, since JsonCpp keeps object members
// sorted by key.
const Plain kPlain[] = {
    {"LowType", 0, Field::U32, 0},
    {"HighType", 4, Field::U32, 0},
    {"DevVer", 8, Field::Text, 36},
    {"DeviceName", 44, Field::Text, 36},
    {"MacAddr", 80, Field::Text, 36},
    {"DeviceID", 116, Field::U32, 0},
    {"UserSetRight", 120, Field::U32, 0},
    {"PreviewChannel", 124, Field::U32, 0},
    {"PlayBackChannel", 128, Field::U32, 0},
    {"BackupChannel", 132, Field::U32, 0},
    {"PtzControlChannel", 136, Field::U32, 0},
    {"UserPreview", 140, Field::U8, 0},
    {"UserPlayBack", 141, Field::U8, 0},
    {"UserBackup", 142, Field::U8, 0},
    {"UserPtzControl", 143, Field::U8, 0},
    {"UserKey", 160, Field::U32, 0},
    {"TotalFPS", 164, Field::U16, 0},
    {"ChannelNum", 166, Field::U8, 0},
    {"VideoFormat", 167, Field::U8, 0},
    {"AlarmInNum", 168, Field::U8, 0},
    {"AlarmOutNum", 169, Field::U8, 0},
    {"AIAnalyzeCap", 170, Field::U8, 0},
    {"AIAnalyzeChannels", 171, Field::U8, 0},
    {"SerialNum", 172, Field::U8, 0},
    {"ISAdmin", 173, Field::U8, 0},
    {"AudioNum", 174, Field::U8, 0},
    {"ResolutioFrameFix", 175, Field::U8, 0},
    {"PreviewOff", 176, Field::U8, 0},
    {"VideoCoverNum", 177, Field::U8, 0},
    {"SupportSpot", 178, Field::U8, 0},
    {"SubStreamMin", 179, Field::U8, 0},
    {"SubStreamMax", 180, Field::U8, 0},
    {"PlatformSupport", 181, Field::U8, 0},
    {"ChnInfoSize", 182, Field::U16, 0},
    {"SubStreamRestrict", 184, Field::U8, 0},
    {"DualtalkShowTag", 185, Field::U8, 0},
    {"RouterShowTag", 186, Field::U8, 0},
    {"LANShowTag", 187, Field::U8, 0},
    {"PlatFormShowTag", 188, Field::U32, 0},
    {"ProductName", 192, Field::Text, 24},
    {"PlatFormSwitch", 216, Field::U32, 0},
    {"VideoActivateSwitch", 220, Field::U8, 0},
    {"MotionMode", 221, Field::U8, 0},
    {"ResolutionMode", 222, Field::U8, 0},
    {"HidePhonePage", 223, Field::U8, 0},
    {"UpgradeType", 224, Field::U8, 0},
    {"ElecLockFlag", 225, Field::U8, 0},
    {"TotalFPS_960", 226, Field::U16, 0},
    {"MaxPOENum", 233, Field::U8, 0},
    {"UiType", 234, Field::U8, 0},
    {"ChipNum", 235, Field::U8, 0},
    {"ProtocolType", 236, Field::U32, 0},
    {"AnalogChNum", 245, Field::U8, 0},
    {"PushType", 283, Field::U8, 0},
    {"RemoteSearchLogFlag", 286, Field::U8, 0},
    {"PageControl", 416, Field::U32, 0},
    {"PreviewNum", 430, Field::U8, 0},
    {"DefualtStream", 431, Field::U8, 0},
    {"PageControl2", 432, Field::U32, 0},
    {"PirAreaMode", 461, Field::U8, 0},
    {"TalkMode", 462, Field::U8, 0},
    {"ControlBit", 464, Field::U32, 0},
    {"ControlBit2", 500, Field::U32, 0},
    {"ClientAutoLogoutTime", 508, Field::U32, 0},
    {"MaxCloudVideoUploadNum", 512, Field::U8, 0},
    {"PushInfoType", 548, Field::U32, 0},
    {"SupportEncAbility", 584, Field::U32, 0},
};

// The rows at 228 fill bits 0 to 31 without gap or overlap, CloudSGSerSwitch taking 17 to 20 and
// CloudeSGType 24 to 27, so a larger bit count there would run into the next row's bits.
const Flag kFlags[] = {
    // The flag word at 228.
    {"WifiStatus", 228, 4, 0, 1},
    {"RtspPageEnable", 228, 4, 1, 1},
    {"FtpPageFlag", 228, 4, 2, 1},
    {"c32PasswordFlag", 228, 4, 3, 1},
    {"DemsaDevStatusFlag", 228, 4, 4, 1},
    {"FileSystemFlag", 228, 4, 5, 1},
    {"PelmarP2pUidFlag", 228, 4, 6, 1},
    {"EmailFlagSwitch", 228, 4, 7, 1},
    {"EmailScheduleFlag", 228, 4, 8, 1},
    {"PtzHiddenFlag", 228, 4, 9, 1},
    {"c3GFlagSwitch", 228, 4, 10, 1},
    {"c3GFlag", 228, 4, 11, 1},
    {"RecordTypeFlag", 228, 4, 12, 1},
    {"SystemIDCtrl", 228, 4, 13, 1},
    {"FtpPcSendFlag", 228, 4, 14, 1},
    {"CloudStorageFlag", 228, 4, 15, 1},
    {"AutoMaintenance", 228, 4, 16, 1},
    {"CloudSGSerSwitch", 228, 4, 17, 4},
    {"ShieldColorSetFlag", 228, 4, 21, 1},
    {"IntelligentAnalysis", 228, 4, 22, 1},
    {"RemoteUpgradeMode", 228, 4, 23, 1},
    {"CloudeSGType", 228, 4, 24, 4},
    {"CloudeStorageMode", 228, 4, 28, 1},
    {"VBRFlag", 228, 4, 29, 1},
    {"RemoteFtpUpgradeSupport", 228, 4, 30, 1},
    {"MainStreamMutex", 228, 4, 31, 1},
    // The flag byte at 232.
    {"NewAapterQTParamFlag", 232, 1, 0, 1},
    {"PtzSupported", 232, 1, 1, 1},
    {"PasswordSwitch", 232, 1, 2, 2},
    {"NvrFlag", 232, 1, 4, 2},
    {"MaintainUserEnabled", 232, 1, 6, 1},
    // Single flag bytes.
    {"showVersionFlag", 240, 1, 5, 1},
    {"hybirdDVRFlag", 244, 1, 0, 4},
    {"customProtolFlag", 244, 1, 5, 1},
    {"ZeroChFlag", 247, 1, 1, 1},
    {"GetAlarmChns", 247, 1, 2, 1},
    {"CoaxialFlag", 247, 1, 3, 1},
    {"eSATAEnabled", 247, 1, 4, 4},
    {"HkDomeFlag", 287, 1, 1, 1},
    {"NewEmailTest", 287, 1, 4, 1},
    {"UserNameFlag", 287, 1, 5, 1},
};

// Each row spans 32 bytes, so the first four follow one another from 288 to 415. In those, element
// k holds channels 32 + 32k to 63 + 32k, as HasAuthority reads them: channel 100 is bit 4 of
// element 2. ControlBitArray is no channel mask; HasAbility reads bits 6 and 7 of its element 0.
const Array8 kArrays[] = {
    {"PreviewChannel_EX", 288},
    {"PlayBackChannel_EX", 320},
    {"BackupChannel_EX", 352},
    {"PtzControlChannel_Ex", 384},
    {"ControlBitArray", 552},
};

// Kept apart from kPlain because these go into the nested "FishEye" object, where HasAbility looks
// for isFishEye.
const Plain kFishEye[] = {
    {"isFishEye", 420, Field::U8, 0},
    {"isSupportHard_dec", 421, Field::U8, 0},
    {"curShowMode", 422, Field::U8, 0},
    {"curStreamNum", 423, Field::U8, 0},
    {"fishEyeflag", 424, Field::U8, 0},
};

// Nested likewise, under "autoFocus"; a non-zero PTZVersion there is what answers the "new ptz"
// term.
const Plain kAutoFocus[] = {
    {"mixZoomPosition", 436, Field::U32, 0},
    {"maxZoomPosition", 440, Field::U32, 0},
    {"mixFocusPosition", 444, Field::U32, 0},
    {"maxFocusPosition", 448, Field::U32, 0},
    {"PTZVersion", 452, Field::U8, 0},
};

constexpr size_t kP2pIdOffset = 248;
constexpr size_t kP2pIdBytes = 34;

// 32-bit values are stored unsigned. As an int, a PreviewChannel with bit 31 set would turn
// negative, and UintOrZero would then read the whole mask as 0, taking away the right to all 32
// channels.
Json::Value PlainValue(const WireView& w, const Plain& p) {
  switch (p.field) {
    case Field::U8: return Json::Value(static_cast<int>(w.U8(p.offset)));
    case Field::U16: return Json::Value(static_cast<int>(w.U16(p.offset)));
    case Field::U32: return Json::Value(static_cast<Json::UInt>(w.U32(p.offset)));
    case Field::Text: return Json::Value(w.Text(p.offset, p.textBytes));
  }
  return Json::Value();
}

template <size_t N>
void AddPlain(Json::Value& object, const WireView& w, const Plain (&table)[N]) {
  for (const Plain& p : table) object[p.key] = PlainValue(w, p);
}

// The identifier counts only when it starts with an ASCII letter or digit.
std::string P2pId(const WireView& w) {
  // Tested by ranges, since isalnum would depend on the locale. An all-zero block starts with byte
  // 0 and so gives an empty text.
  const unsigned char first = w.U8(kP2pIdOffset);
  const bool letterOrDigit = (first >= '0' && first <= '9') || (first >= 'A' && first <= 'Z') ||
                             (first >= 'a' && first <= 'z');
  return letterOrDigit ? w.Text(kP2pIdOffset, kP2pIdBytes) : std::string();
}

}  // namespace

Json::Value LoginResponseJson(const DevInfoBlock& block) {
  const WireView w(block.data(), block.size());
  Json::Value rsp(Json::objectValue);
  // The tables share one object, where a key used twice would keep just the later value.
  AddPlain(rsp, w, kPlain);
  for (const Flag& f : kFlags) {
    // A flag byte is read alone: four bytes from 247 would reach into the identifier at 248.
    const uint32_t word = f.wordBytes == 4 ? w.U32(f.offset) : w.U8(f.offset);
    rsp[f.key] = static_cast<int>(WireView::Bits(word, f.firstBit, f.bits));
  }
  for (const Array8& a : kArrays) {
    Json::Value values(Json::arrayValue);
    // The eight words lie 4 bytes apart: PreviewChannel_EX is read at 288, 292 and so on up to
    // 316.
    for (int k = 0; k < 8; ++k) values.append(static_cast<Json::UInt>(w.U32(a.offset + 4 * k)));
    rsp[a.key] = values;
  }
  Json::Value fishEye(Json::objectValue);
  AddPlain(fishEye, w, kFishEye);
  rsp["FishEye"] = fishEye;
  Json::Value autoFocus(Json::objectValue);
  AddPlain(autoFocus, w, kAutoFocus);
  rsp["autoFocus"] = autoFocus;
  rsp["p2pId"] = P2pId(w);
  return rsp;
}

}  // namespace qvwrapper
