/*
 * Builds the JSON objects for single items of month and day search replies, with the time span's
 * text coming from FormatTimeSpan.
 */
#include "wrapper/common/RecordItemJson.h"

#include "wrapper/common/SessionTime.h"

namespace qvwrapper {

Json::Value MonthDayJson(const RecordDayOutlineRsp& item) {
  Json::Value value(Json::objectValue);
  value["day"] = Json::Int(item.day.day);
  return value;
}

template <class Item>
Json::Value DayFileJson(int32_t index, const Item& item) {
  Json::Value value(Json::objectValue);
  value["index"] = Json::Int(index);
  value["size"] = Json::UInt(item.fileSize);
  value["time"] = FormatTimeSpan(item.begin, item.end);
  value["type"] = Json::UInt(item.recordType);
  return value;
}

// The header only declares the template, so each item form used elsewhere needs its instantiation
// here to link.
template Json::Value DayFileJson<RecordDetailRsp>(int32_t, const RecordDetailRsp&);
template Json::Value DayFileJson<NewRecordDetailRsp>(int32_t, const NewRecordDetailRsp&);

}  // namespace qvwrapper
