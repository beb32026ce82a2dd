/*
 * Turns a channel's colour record into the short answer of the live view and writes one slider
 * change back into it. The record passed to WriteRecord already holds the channel's bytes, so what
 * is not written here stays as it was. When WriteRecord returns false the record may be partly
 * changed and must not be sent.
 */
#include "wrapper/params/video/VideoSet.h"

#include <cstring>

#include "sdk/play/QVPlay.h"
#include "wrapper/WireRecord.h"

namespace qvwrapper {

namespace {

constexpr uint32_t kRestoreAt = 12;
constexpr uint32_t kBitFieldAt = 14;
constexpr int kRestoreKey = 6;
constexpr int kVolumeKey = 5;
constexpr int kLoadBalancingKey = 8;
constexpr uint32_t kLoadBalancingShift = 8;

struct SliderField {
  int key;
  const char* json;
  uint32_t at;
};

constexpr SliderField kSliders[] = {
    {1, "Brightness", 9},  {2, "contrast", 10},      {3, "saturation", 11},   {4, "Chroma", 8},
    {7, "Sharpness", 13},  {9, "Gamma", 16},         {10, "ColorBright2", 18}, {11, "contrast2", 19},
    {12, "saturation2", 20}, {13, "Chroma2", 17},    {14, "Sharpness2", 21},
};

constexpr const char* kAnswerKeys[] = {"Chroma",      "Brightness", "contrast",  "saturation", "DisplayRule",
                                       "ShowDefault", "Sharpness",  "ColorMode", "Gamma"};

bool ByteValue(const Json::Value& v, const char* key, int64_t& out, ParamFault& fault) {
  if (!v.isIntegral() || v.isBool() || v.asInt64() < 0 || v.asInt64() > 255) {
    fault = {key, "not a number from 0 to 255"};
    return false;
  }
  out = v.asInt64();
  return true;
}

}  // namespace

int VideoSet::PlayVolume() const { return QVPlayGetPlayVolume(); }

Json::Value VideoSet::RecordToJson(const std::vector<uint8_t>& record, int channel) const {
  const Json::Value all = ChannelRecordPage::RecordToJson(record, channel);
  Json::Value object(Json::objectValue);
  for (const char* key : kAnswerKeys) object[key] = all[key];
  object["sound"] = PlayVolume();
  return object;
}

bool VideoSet::WriteRecord(const Json::Value& object, std::vector<uint8_t>& record, ParamFault& fault) const {
  const Json::Value& keyValue = object["key"];
  if (!keyValue.isIntegral() || keyValue.isBool()) {
    fault = {"key", "not a number"};
    return false;
  }
  const int64_t key = keyValue.asInt64();
  if (key == kVolumeKey) {
    fault = {"key", "5 (the play volume) has no field in the colour block"};
    return false;
  }
  int64_t value = 0;
  // Key 9 with "Gamma": 200 puts 200 in byte 16. A key in no row writes no slider byte, and the
  // flag and times below are still set.
  for (const SliderField& slider : kSliders) {
    if (slider.key != key) continue;
    if (!ByteValue(object[slider.json], slider.json, value, fault)) return false;
    record[slider.at] = static_cast<uint8_t>(value);
  }
  if (key == kLoadBalancingKey) {
    if (!ByteValue(object["LoadBalancing"], "LoadBalancing", value, fault)) return false;
    uint16_t bits = WireU16(record.data() + kBitFieldAt);
    // Clears bits 8 and 9 and sets them from the low two bits of the value: 0xFFFF with value 1
    // becomes 0xFDFF, and 5 counts as 1.
    bits = static_cast<uint16_t>((bits & ~(3u << kLoadBalancingShift)) | ((value & 3) << kLoadBalancingShift));
    WirePutU16(record.data() + kBitFieldAt, bits);
  }
  // Written on every save, so that a 1 already in the record is not sent along with a slider
  // change.
  record[kRestoreAt] = key == kRestoreKey ? 1 : 0;
  // The switch times the object carries; without them they stay as read.
  Json::Value times(Json::objectValue);
  for (const char* t : {"SunRiseTime", "SunSetTime"})
    if (object.isMember(t)) times[t] = object[t];
  // Only the times are handed over, as the full object could also write colour fields that its key
  // does not name.
  const ParamFieldList fields = ItemFields();
  return JsonToBlock(times, fields.fields, fields.count, ParamCodecContext{}, record.data(), record.size(), fault);
}

}  // namespace qvwrapper
