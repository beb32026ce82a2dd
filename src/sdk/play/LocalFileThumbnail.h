// Pictures of a local record file for thumbnails (kind 7). Nothing is
// rendered: each requested time (SetCurPlayedTime) is served in order by a
// task of the instance, which seeks, decodes the key frame there and hands
// the picture (PNG) to the capture-picture callback with the requested time.
// Two requests that land on the same key frame give one picture.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "sdk/base/SysEvent.h"
#include "sdk/play/LocalFileInstance.h"

class CLocalFileThumbnail : public CLocalFileInstance {
 public:
  CLocalFileThumbnail();
  ~CLocalFileThumbnail() override;

  int StartPlay() override;
  int StopPlay() override;
  // Queue a picture request.
  int SetCurPlayedTime(uint64_t time) override;
  int SetCurPlayedTimeEx(uint64_t time) override;

 private:
  static long TaskWorkItem(void* self);
  void Serve();
  void ServeOne(uint64_t time, uint64_t& lastDelivered);

  std::mutex m_requestMutex;
  std::deque<uint64_t> m_requests;
  CSysEvent m_requestEvent;
  CSysEvent m_taskEnded;
  bool m_running = false;  // interface thread only
  std::atomic<bool> m_serving{false};
};
