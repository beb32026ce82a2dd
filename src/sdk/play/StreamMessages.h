// The message callbacks of a stream play instance: the message window, the
// message callback with its user and the cross-day callback. Codes go out on
// the caller's thread (a decode or render task), never under a lock of the
// instance.
#pragma once

#include <mutex>

#include "sdk/play/QVPlay.h"

class CStreamMessages {
 public:
  int SetCallbackMessage(void* messageWindow, unsigned int message, void* user);
  int SetCallbackMessageEx(QVPlayMessageCallback callback, void* user);
  int SetCrossDayCallbackMessageEx(QVPlayMessageCallback callback, void* user);

  // A message code (1, 11, 21, 33, ...). No window messages exist here: a
  // message window silences the codes.
  void Send(unsigned int code);
  // The record file crossed midnight: the cross-day callback with code 0.
  void SendCrossDay();
  // A render event (34, 35): goes to the message callback even while a
  // message window is set.
  void SendRenderEvent(unsigned int code);

 private:
  std::mutex m_mutex;
  void* m_messageWindow = nullptr;
  unsigned int m_messageNumber = 0;
  void* m_messageUser = nullptr;
  QVPlayMessageCallback m_messageCallback = nullptr;
  void* m_callbackUser = nullptr;
  QVPlayMessageCallback m_crossDayCallback = nullptr;
  void* m_crossDayUser = nullptr;
};
