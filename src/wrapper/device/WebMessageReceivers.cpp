/*
 * Keeps two callback-and-user pairs and routes each outgoing message to at most one of them by its
 * kind and id. Setters and getters copy a whole pair under the mutex, so a sender cannot pair one
 * registration's callback with another's user pointer.
 */
#include "wrapper/device/WebMessageReceivers.h"

#include "wrapper/JsonText.h"

namespace qvwrapper {

void WebMessageReceivers::set_remote_test(qv_web_message_callback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_remoteTest = Receiver{callback, user};
}

void WebMessageReceivers::set_cms(qv_web_message_callback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_cms = Receiver{callback, user};
}

WebMessageReceivers::Receiver WebMessageReceivers::remote_test() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_remoteTest;
}

WebMessageReceivers::Receiver WebMessageReceivers::cms() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cms;
}

void WebMessageReceivers::send(unsigned messageId, int kind, const Json::Value& value) const {
  Receiver r;
  if (kind == kKindRemoteTest) {
    r = remote_test();
  } else if (kind == kKindParamPage && messageId == kParamPageMessage) {
    r = cms();
  }
  // The pair is a local copy and the getter has released the lock, so the callback may itself set
  // a receiver without deadlock.
  if (r.callback != nullptr) r.callback(messageId, WriteJsonText(value).c_str(), r.user);
}

void WebMessageReceivers::send(unsigned messageId, int kind) const {
  if (kind != kKindRemoteTest) return;
  const Receiver r = remote_test();
  if (r.callback != nullptr) r.callback(messageId, nullptr, r.user);
}

}  // namespace qvwrapper
