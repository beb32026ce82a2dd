// CFishEyeCtrl: the pointer controller of one correction instance. It turns
// presses, drags, releases, double clicks and wheel turns into changes of
// the views' pan, tilt, zoom and selection, turns PTZ requests into the
// command record of the per-frame control step, and runs the inertia thread
// that lets a flicked view glide to a stop.
//
// Threads: events arrive on the caller's thread; the inertia thread runs
// beside it. The controller's own state is guarded by its mutex, which is
// held for a whole event or glide step and taken before the instance's
// mutex (the instance never takes it: it reads the two atomics only).
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "sdk/play/fisheye/QVFishEye.h"

class CFishCorrect;

// One pointer event for the controller (pixels from the range's top-left).
struct qvFISHEYE_CTRL_INFO_S {
  float f32Width;
  float f32Height;
  float f32X;
  float f32Y;
  float f32Wheel;  // zoom factor of a wheel event
  int32_t s32View;
  uint8_t u8Press;        // a left button press
  uint8_t u8DoubleClick;  // a double click
  qvFISHEYE_COMB_TYPE_E enCombType;
  qvFISHEYE_INITANGLE_S stInitAngle;
};

namespace FishEye {
// Detached thread with system contention scope; 0 or -1.
int CreateNormalThread(void* (*entry)(void*), void* arg, pthread_t* thread);
// Joinable thread; priority > 0 asks for round-robin scheduling at it.
int CreateThread(void* (*entry)(void*), void* arg, pthread_t* thread, int priority);
int WaitExitThread(pthread_t thread);
}  // namespace FishEye

class CFishEyeCtrl {
 public:
  // Starts the inertia thread.
  explicit CFishEyeCtrl(CFishCorrect* fish);
  // Stops and joins the inertia thread; an active glide ends at once.
  ~CFishEyeCtrl();
  CFishEyeCtrl(const CFishEyeCtrl&) = delete;
  CFishEyeCtrl& operator=(const CFishEyeCtrl&) = delete;

  void mousePressEvent(const qvFISHEYE_CTRL_INFO_S* info);
  void mouseMoveEvent(const qvFISHEYE_CTRL_INFO_S* info);
  void mouseReleaseEvent(const qvFISHEYE_CTRL_INFO_S* info);
  void mouseDoubleClickEvent(const qvFISHEYE_CTRL_INFO_S* info);
  void wheelEvent(const qvFISHEYE_CTRL_INFO_S* info);
  void ptzEvent(qvFISH_MOVE_S move);
  // Ends any glide: |dx|, inertia steps and speed := 0.
  void mouseSpeedClear();

  int SelectFishEyeType(const qvFISHEYE_CTRL_INFO_S* info);
  int SetWallInitAngle(const qvFISHEYE_CTRL_INFO_S* info);
  int GetWallInitAngle(qvFISHEYE_CTRL_INFO_S* info);
  int MouseReleaseThreadInit();
  int MouseReleaseThreadDeInit();

  // Read by the instance's frame step without the controller's mutex.
  bool InertiaActive() const { return m_inertiaActive.load(); }
  int ViewUnderPointer() const { return m_viewUnderPointer.load(); }
  void SetViewUnderPointer(int view) { m_viewUnderPointer.store(view); }

  int TargetView() const;
  bool Dragging() const;

 private:
  static void* MouseReleaseThreadBody(void* self);
  void RunInertia();
  void GlideLocked(std::unique_lock<std::mutex>& lock);
  bool RefreshLocked();
  void CommitLocked();
  void CommitSelectionLocked();
  int FirstFullViewLocked() const;

  CFishCorrect* const m_fish;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;  // inertia started, or the thread is to stop

  std::atomic<int> m_viewUnderPointer{0};
  std::atomic<bool> m_inertiaActive{false};
  bool m_dragging = false;
  int m_target = 0;
  qvFISHEYE_ATTR_S m_attr;              // working copy of the current block
  qvFISHEYE_INITANGLE_S m_initAngle;  // working copy of the initial-angle record
  bool m_running = false;
  bool m_threadStarted = false;
  pthread_t m_thread{};
  float m_lastX = 0, m_lastY = 0;
  float m_dx = 0, m_dy = 0;
  float m_absDx = 0, m_absDy = 0;
  int m_inertiaSteps = 0;
  float m_inertiaSpeed = 0;
};
