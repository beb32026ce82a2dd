// The device object's two outgoing message receivers: remote-test results
// (kind 7) and message 35 of the JSON parameter page (kind 5). They are set
// by the application's thread and called from network SDK threads, so they
// are kept under a lock; a receiver is never called with the lock held.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <mutex>

#include "wrapper/QVWrapperTypes.h"

namespace qvwrapper {

class WebMessageReceivers {
 public:
  static constexpr int kKindParamPage = 5;
  static constexpr int kKindRemoteTest = 7;
  static constexpr unsigned kParamPageMessage = 35;

  void set_remote_test(qv_web_message_callback callback, void* user);
  void set_cms(qv_web_message_callback callback, void* user);

  // Kind 7 goes to the remote-test receiver; kind 5 with id 35 to the cms
  // receiver; anything else reaches nobody.
  void send(unsigned messageId, int kind, const Json::Value& value) const;
  // Without a value: kind 7 calls the remote-test receiver with a null text.
  void send(unsigned messageId, int kind) const;

 private:
  struct Receiver {
    qv_web_message_callback callback = nullptr;
    void* user = nullptr;
  };
  Receiver remote_test() const;
  Receiver cms() const;

  mutable std::mutex m_mutex;
  Receiver m_remoteTest;
  Receiver m_cms;
};

}  // namespace qvwrapper
