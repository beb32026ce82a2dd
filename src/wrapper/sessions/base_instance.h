// The base of every session object of the wrapper (a live stream, a record
// search, a download, a playback, a talk, ...): what every session has and
// the operations through which the device object and the C interface reach
// any session without knowing its kind. Each operation answers as below
// unless the kind overrides it; the kinds add their own start routines.
//
// Threads: the running flag and the player handle are read by SDK callbacks
// on their own threads, so both are atomic. The session mutex orders status
// delivery against a stop for the kinds that need it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "sdk/net/QVNet.h"

class CQVDevice;

// Kind codes: the alphabetical order of the class names, sync_playback last.
enum SessionKind : int32_t {
  kSessionConvertFile = 0,
  kSessionDownloadRecord = 1,
  kSessionHumanFaceAlarmReport = 2,
  kSessionHumanFaceRemoteParam = 3,
  kSessionLocalPlayback = 4,
  kSessionLocalPlaybackThumbnails = 5,
  kSessionPreview = 6,
  kSessionRemotePlayback = 7,
  kSessionRemotePlaybackThumbnails = 8,
  kSessionSearchRecord = 9,
  kSessionTalk = 10,
  kSessionUpgrade = 11,
  kSessionSyncPlayback = 12,
};

// A file that a day search found, in its 28-byte and its 48-byte form.
struct FoundRecordFile {
  uint32_t channel = 0;
  uint32_t streamType = 0;
  RecordDetailRsp item{};
};
struct FoundNewRecordFile {
  uint32_t channel = 0;
  uint32_t streamType = 0;
  NewRecordDetailRsp item{};
};

class base_instance {
 public:
  // A null class name or log name gives an empty text.
  base_instance(CQVDevice* device, int32_t kind, const char* className, const char* logName, int32_t reserved);
  virtual ~base_instance();
  base_instance(const base_instance&) = delete;
  base_instance& operator=(const base_instance&) = delete;

  virtual int stop() = 0;
  // A decoded frame buffer (the caller frees it with free()), or null.
  virtual void* get_decoded_frame() { return nullptr; }
  virtual int switch_stream_type(const char* /*json*/) { return -1; }
  virtual int seek_by_time(const char* /*time*/) { return -1; }
  virtual int set_play_mode(const char* /*json*/) { return -1; }
  virtual bool get_record_detail(int32_t /*index*/, FoundRecordFile& /*out*/) { return false; }
  virtual uint64_t get_download_size(DateTime /*begin*/, DateTime /*end*/) { return 0; }
  virtual uint64_t get_new_download_size(DateTime /*begin*/, DateTime /*end*/) { return 0; }
  virtual bool get_new_record_detail(int32_t /*index*/, FoundNewRecordFile& /*out*/) { return false; }
  virtual int seek_by_key_frame_index(int /*index*/) { return -1; }
  virtual int input_local_playback_time(uint64_t /*time*/) { return -1; }
  virtual int send_human_face_param(const char* /*json*/, int /*length*/) { return -1; }
  virtual int start_net() { return -1; }
  virtual int stop_net() { return -1; }
  // Started with "sync play": a member of a synchronised playback.
  virtual bool is_sync_play() { return false; }
  virtual void leave_device_list() {}
  virtual int add_session(base_instance* /*member*/) { return -1; }
  virtual int del_session(base_instance* /*member*/) { return -1; }
  virtual int mark_stopped() { return -1; }

  // Membership of a synchronised playback, which then owns the session:
  // set when a group takes the session in, never cleared.
  bool in_sync_group() const { return in_sync_group_.load(); }
  // False when the session is already some group's member.
  bool join_sync_group() { return !in_sync_group_.exchange(true); }
  // A group that failed to start hands the session back to its caller.
  void leave_sync_group() { in_sync_group_ = false; }
  // The device is logging out while a group owns this session: the session
  // lets go of the device and its connection but stays alive for its group.
  virtual void detach_from_device() { device_ = nullptr; }

  CQVDevice* device() const { return device_.load(); }
  int32_t kind() const { return kind_; }
  bool running() const { return running_.load(); }
  // The session's player instance, or null; the C interface's sound,
  // volume, record, capture and play-time calls act on it.
  void* player() const { return player_.load(); }
  // The class name ("preview", "search_record", ...), for log lines.
  const std::string& name() const { return name_; }
  const std::string& log_name() const { return log_name_; }

 protected:
  std::atomic<CQVDevice*> device_;
  std::atomic<bool> running_{false};
  std::mutex session_mutex_;
  std::atomic<void*> player_{nullptr};
  std::string log_name_;
  int32_t reserved_;
  int32_t kind_;
  std::string name_;

 private:
  std::atomic<bool> in_sync_group_{false};
};
