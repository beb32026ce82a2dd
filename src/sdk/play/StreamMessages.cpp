/*
 * Holds the callbacks that a stream instance reports its codes to. The setters store a callback
 * and its user as a pair under the mutex; the senders copy the pair under it and call after
 * letting go, so a callback may itself call a setter. Codes are not queued: one sent while no
 * callback is set is lost.
 */
#include "sdk/play/StreamMessages.h"

int CStreamMessages::SetCallbackMessage(void* messageWindow, unsigned int message, void* user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messageWindow = messageWindow;
  m_messageNumber = message;
  m_messageUser = user;
  return 0;
}

int CStreamMessages::SetCallbackMessageEx(QVPlayMessageCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messageCallback = callback;
  m_callbackUser = user;
  return 0;
}

int CStreamMessages::SetCrossDayCallbackMessageEx(QVPlayMessageCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_crossDayCallback = callback;
  m_crossDayUser = user;
  return 0;
}

void CStreamMessages::Send(unsigned int code) {
  QVPlayMessageCallback callback;
  void* user;
  {
    // A sender that copied the pair just before a setter changed it still calls the old callback,
    // so the old user must outlive that call.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_messageWindow != nullptr || m_messageCallback == nullptr) return;
    callback = m_messageCallback;
    user = m_callbackUser;
  }
  callback(code, user);
}

void CStreamMessages::SendRenderEvent(unsigned int code) {
  QVPlayMessageCallback callback;
  void* user;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    callback = m_messageCallback;
    user = m_callbackUser;
  }
  if (callback != nullptr) callback(code, user);
}

void CStreamMessages::SendCrossDay() {
  QVPlayMessageCallback callback;
  void* user;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    callback = m_crossDayCallback;
    user = m_crossDayUser;
  }
  if (callback != nullptr) callback(0, user);
}
