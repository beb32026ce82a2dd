// The base of every session object of the wrapper (a live stream, a record
// search, a download, a playback, a talk, ...): what every session has and
// the operations through which the device object reaches any session
// without knowing its kind. The session kinds add their own operations.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class CQVDevice;

class base_instance {
 public:
  // A null class name or log name gives an empty text.
  base_instance(CQVDevice* device, int32_t kind, const char* className, const char* logName, int32_t reserved);
  virtual ~base_instance();
  base_instance(const base_instance&) = delete;
  base_instance& operator=(const base_instance&) = delete;

  virtual int stop() = 0;
  // Members of a synchronised playback answer true; their playback owns them.
  virtual bool is_sync_play() { return false; }
  virtual int mark_stopped() { return -1; }

  CQVDevice* device() const { return device_; }
  int32_t kind() const { return kind_; }
  // The class name ("preview", "search_record", ...), for log lines.
  const std::string& name() const { return name_; }
  const std::string& log_name() const { return log_name_; }

 protected:
  CQVDevice* const device_;
  bool running_ = false;
  std::mutex session_mutex_;
  std::string log_name_;
  int32_t reserved_;
  int32_t kind_;
  std::string name_;
};
