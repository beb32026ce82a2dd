/*
 * Converts a local file through a player instance of its own and passes the progress to the
 * application as JSON. start() stores the receiver before the conversion begins, and the SDK calls
 * the static callback with the object as its user pointer. The running flag gates that callback,
 * while the player pointer marks a conversion that stop() has to end.
 */
#include "wrapper/sessions/convert_file.h"

#include "sdk/play/QVPlay.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

convert_file_type::convert_file_type()
    : base_instance(nullptr, kSessionConvertFile, "convert_file_type", nullptr, 0) {}

// Ends the conversion first, so the SDK does not call back into a destroyed object.
convert_file_type::~convert_file_type() { stop(); }

int convert_file_type::start(const char* json, qv_json_callback callback, void* user) {
  // Ends an earlier conversion, so the object can be started again.
  stop();
  Json::Value request;
  if (!ParseJsonText(json, request)) {
    write_log("[:] call <convert_file_type start> error:%s\n", kQvParseJsonError);
    return -3;
  }
  callback_ = callback;
  user_ = user;
  const std::string source = JsonMemberText(request, "source file");
  const std::string target = JsonMemberText(request, "target file");
  void* player = QVPlayCreatePlayInstance(QVPLAY_KIND_LOCAL_FILE);
  // Running before the conversion starts: its first progress may come
  // before the start call returns.
  running_ = player != nullptr;
  const bool started = player != nullptr &&
                       QVPlayConvertFileStart(player, source.c_str(), target.c_str(), this,
                                              &convert_file_type::CONVERT_STATUS_CALLBACK_FUN) == 0;
  if (started) {
    // Stored only on success; a player whose conversion did not start is destroyed below.
    player_ = player;
  } else {
    running_ = false;
    if (player != nullptr) QVPlayDestroyPlayInstance(player);
    callback_ = nullptr;
    user_ = nullptr;
  }
  write_log("[:] call <convert_file_type start> result:%s\n", started ? "success" : "fail");
  return started ? 0 : -1;
}

int convert_file_type::stop() {
  void* player = player_.load();
  if (!running_ && player == nullptr) return 0;
  // Cleared before the SDK stop, so progress that arrives during the wait is dropped.
  running_ = false;
  // The exchange lets only one caller take the player, so overlapping stops do not destroy it
  // twice.
  if (player_.exchange(nullptr) != nullptr) {
    // Waits for the conversion task: no progress comes after this.
    QVPlayConvertFileStop(player);
    QVPlayDestroyPlayInstance(player);
  }
  callback_ = nullptr;
  user_ = nullptr;
  write_log("[:] call <convert_file_type stop> result:success\n");
  return 0;
}

void convert_file_type::CONVERT_STATUS_CALLBACK_FUN(int value, void* user) {
  auto* self = static_cast<convert_file_type*>(user);
  if (self == nullptr || !self->running_.load()) return;
  qv_json_callback callback = self->callback_.load();
  if (callback == nullptr) return;
  Json::Value progress(Json::objectValue);
  progress["progress"] = value;
  const std::string text = WriteJsonText(progress);
  // The text lives only until the callback returns, so a receiver that needs it longer must copy
  // it.
  callback(text.c_str(), self->user_.load());
}
