// The face benchmarks' device: a simulator of four channels in this process
// (on 127.0.0.1) and a device object logged in to it with its face alarm
// report session open, so that the simulator's pushed face alarms come the
// whole way (SDK, the wrapper's report conversion, the device object) to
// the registered face service on the main thread.
#pragma once

#include <memory>

#include "devsim/DevSimServer.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/DevSessionHandle.h"

class DeviceIteminfo;
class devBase;

class FaceSimSource {
 public:
  FaceSimSource() = default;
  ~FaceSimSource();
  FaceSimSource(const FaceSimSource&) = delete;
  FaceSimSource& operator=(const FaceSimSource&) = delete;

  // Logged in, the report session open; the simulator lives seconds and
  // two minutes more.
  bool start(DeviceIteminfo& device, int seconds);
  devsim::DevSimServer& sim() { return *m_sim; }

 private:
  std::unique_ptr<devsim::DevSimServer> m_sim;
  DevEventRecorder m_rec;
  int m_tag = 0;
  devBase* m_sdk = nullptr;
  DevSessionHandle m_reports;
  DeviceIteminfo* m_owner = nullptr;
};
