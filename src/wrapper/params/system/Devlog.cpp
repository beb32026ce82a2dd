/*
 * Runs one log search from JSON text to JSON text: the request becomes a condition, the log query
 * delivers its reply through OnLogReply into a LogReply on the stack, and DevLogRecords turns
 * those bytes into entries.
 */
#include "wrapper/params/system/Devlog.h"

#include <vector>

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/params/system/DevLogRecords.h"

using qvwrapper::DevLogRecords;

namespace {

struct LogReply {
  bool called = false;
  std::vector<uint8_t> bytes;
};

// Called by the log query on the caller's thread before it returns.
void OnLogReply(const void* data, uint32_t length, void* user) {
  auto* reply = static_cast<LogReply*>(user);
  if (reply == nullptr) return;
  reply->called = true;
  if (data == nullptr || length == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  reply->bytes.assign(bytes, bytes + length);
}

}  // namespace

std::string Devlog::QueryAll(const std::string& request) {
  Json::Value data;
  QVNetLogCondition condition;
  if (!qvwrapper::ParseJsonText(request.c_str(), data) || !DevLogRecords::ConditionOf(data, condition)) return kErr;
  if (connection() == nullptr) return kErr;
  LogReply reply;
  // Holds pointers to locals, which works only because the callback runs before QVNetQueryLog
  // returns.
  const QVNetQueryLogReq query{&condition, &OnLogReply, &reply};
  if (QVNetQueryLog(connection(), &query) == 0) {
    QvLogWrite(QV_LOG_WARNING, "device log: the log query failed");
    return kErr;
  }
  // Tested before ToJson, which would reject an empty reply as too short and turn "no data" into
  // an error.
  if (reply.bytes.empty()) return "suc";
  Json::Value answer(Json::objectValue);
  bool complete = false;
  if (!DevLogRecords::ToJson(reply.bytes.data(), reply.bytes.size(), answer["logArr"], complete)) {
    QvLogWrite(QV_LOG_WARNING, "device log: a reply of %zu bytes does not read", reply.bytes.size());
    return kErr;
  }
  // A short reply is still answered with its whole records; only the log tells of the rest.
  if (!complete)
    QvLogWrite(QV_LOG_WARNING, "device log: the reply holds fewer records than it counts; %u read",
               answer["logArr"].size());
  return qvwrapper::WriteFastJsonText(answer);
}
