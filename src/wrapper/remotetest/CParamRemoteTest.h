// The remote tests of one device: builds the request of a test kind from
// its JSON (RemoteTestRequests.h), sends it on the device's connection and
// turns the device's answer, which arrives on a network SDK thread, into a
// JSON text for the device's remote test receiver (message kind 7).
//
// E-mail tests run long on the device: the newest one started is kept as
// pending, and a stop (kind 412) forgets it and asks the device to stop.
#pragma once

#include <json/json.h>

#include <atomic>
#include <cstdint>

class CQVDevice;

class CParamRemoteTest {
 public:
  // Results of ParamRemoteTest.
  static constexpr long kSent = 1;
  static constexpr long kNotSent = 0;       // the network SDK did not send it
  static constexpr long kNoDevice = -1;
  static constexpr long kUnknownKind = -2;  // a kind no device defines: nothing sent
  static constexpr long kUnknownChoice = -3;
  static constexpr long kNotLoggedIn = -13;

  CParamRemoteTest() = default;
  virtual ~CParamRemoteTest() = default;
  CParamRemoteTest(const CParamRemoteTest&) = delete;
  CParamRemoteTest& operator=(const CParamRemoteTest&) = delete;

  void set_device(CQVDevice* device) { device_ = device; }

  long ParamRemoteTest(int kind, const Json::Value& json);
  static void QVRemoteTestCallback(uint32_t kind, const void* data, uint32_t length, void* user);
  // 1 when a message went to the device's receiver, else 0.
  int RemoteTestEventProcess(unsigned kind, const void* data, int length);

 private:
  CQVDevice* device_ = nullptr;
  std::atomic<uint32_t> pending_email_test_{0};
};
