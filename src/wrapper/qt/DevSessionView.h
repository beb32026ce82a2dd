// A look at an open session without owning it, for the draw callbacks that
// run on a player's thread: the drawing calls of the session's device
// object on that session. A DevSessionHandle gives it out; its holder keeps
// it only while the handle holds the session and forgets it (under the lock
// its callback takes) before the session is stopped. A plain value: copies
// are cheap, and nothing about it needs the main thread.
#pragma once

#include "sdk/play/QVPlay.h"

class devBase;

class DevSessionView {
 public:
  DevSessionView() = default;

  explicit operator bool() const { return m_device != nullptr && m_session != nullptr; }
  // Whether two views look at the same session of the same device object.
  bool operator==(const DevSessionView& other) const {
    return m_device == other.m_device && m_session == other.m_session;
  }
  bool operator!=(const DevSessionView& other) const { return !(*this == other); }

  // The device object's calls on the session; -1 for an empty view.
  int drawRect(qv_color colour, const qv_rect* rect, int width) const;
  int drawPicture(void* picture, const qv_rect* rect, float alpha) const;
  // What the session's draw callback draws has changed.
  int drawingChanged() const;

 private:
  friend class DevSessionHandle;
  DevSessionView(devBase* device, void* session) : m_device(device), m_session(session) {}

  devBase* m_device = nullptr;
  void* m_session = nullptr;
};
