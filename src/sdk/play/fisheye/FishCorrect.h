// CFishCorrect: one fisheye correction instance. It owns the attribute block
// of every combination (which views, where each is drawn and looks), commits
// blocks through the clamping rules, runs the per-frame cruise and PTZ
// command step, switches combinations (with the animated transition between
// single-view combinations), keeps the initial-angle record, and draws each
// frame with the renderer.
//
// Threads: the host's drawing thread calls fishCorrect (GL context current);
// the pointer controller calls in from the caller's thread and from its
// inertia thread. Every field below is guarded by the instance mutex, taken
// by each public member; the renderer draws under it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "sdk/play/fisheye/FishCombination.h"
#include "sdk/play/fisheye/FishRender.h"
#include "sdk/play/fisheye/QVFishEye.h"

class CFishEyeCtrl;

class CFishCorrect {
 public:
  CFishCorrect();
  // Stops the pointer controller, then releases the GL objects in the GL
  // context current on the calling thread.
  ~CFishCorrect();
  CFishCorrect(const CFishCorrect&) = delete;
  CFishCorrect& operator=(const CFishCorrect&) = delete;

  // Keeps the lens parameters, sets the combination and builds the programs
  // and meshes (GL context current). False for a null argument.
  bool fishCorrectInit(const qvFISH_INTRIC_PARA_S* para, qvFISHEYE_COMB_TYPE_E type);
  bool fishSetMode(qvFISHEYE_COMB_TYPE_E type);

  void fishSetCruise(bool on);
  bool fishGetCruise() const;
  // Puts the cruise to sleep for 3 s when the selected view is the cruise view.
  void fishSetSleep();
  void fishSetRenderWindow(int width, int height);

  int fishGetChnNums() const;
  int fishGetSelectScreenNum() const;
  // Copy of the current combination's block; false (zeroed block) when the
  // correction is off.
  bool fishGetParam(qvFISHEYE_ATTR_S* attr) const;
  // Clamps the caller's block in place and commits it; false when it is not
  // a block of the current combination.
  bool fishSetParam(qvFISHEYE_ATTR_S* attr);
  // The per-frame control step on a block, committing it.
  bool fishControlMove(qvFISHEYE_ATTR_S& attr, double secondsSinceSwitch);
  // The automatic cruise step (not part of the frame path).
  void fishCorrectMatrix(qvFISHEYE_ATTR_S* attr);

  void fishSetInitAngle(const qvFISHEYE_INITANGLE_S* angle);
  void fishGetInitAngle(qvFISHEYE_INITANGLE_S* angle) const;
  void fishGetEglInfo(qvEGL_INFO_S* info) const;

  // Draws one frame into the range (GL context current; the planes are in
  // texture names 1, 2, 3). The range is kept even when nothing is drawn:
  // false when not initialised or off.
  bool fishCorrect(qvIMAGE_S* image, qvFISH_OUT_INFO_S* out, qvFISH_RENDER_RANGE_S* range);

  // Restarts the time since the last switch (a pointer action keeps the
  // addressed view out of the cruise step for a second).
  void ResetSwitchTime();
  qvFISHEYE_COMB_TYPE_E CombType() const;
  qvFISHEYE_MOUNT_MODE_E MountMode() const;
  CFishEyeCtrl* Ctrl() const { return m_ctrl.get(); }

 private:
  bool SetParamLocked(qvFISHEYE_ATTR_S& attr);
  void ClampLocked(qvFISHEYE_ATTR_S& attr) const;
  bool ControlMoveLocked(qvFISHEYE_ATTR_S& attr, double secondsSinceSwitch);
  bool HasBlockLocked() const;

  mutable std::mutex m_mutex;
  uint64_t m_switchTimeUs = 0;
  uint64_t m_frameTimeUs = 0;
  qvFISHEYE_MOUNT_MODE_E m_preMountMode = FISH_MOUNT_INVALID;
  qvFISHEYE_MOUNT_MODE_E m_mountMode = FISH_MOUNT_INVALID;
  qvFISHEYE_COMB_TYPE_E m_preCombType = FISH_COMB_OFF;
  qvFISHEYE_COMB_TYPE_E m_combType = FISH_COMB_OFF;
  qvFISHEYE_ATTR_S m_attr[FISH_COMB_NUM];
  FishModelTable m_modelTable;
  qvFISHEYE_INITANGLE_S m_initAngle;
  qvFISH_INTRIC_PARA_S m_intric;
  qvEGL_INFO_S m_eglInfo;
  qvFISH_SAHDER_S m_shader;
  bool m_glBuilt = false;
  std::unique_ptr<CFishEyeCtrl> m_ctrl;
  bool m_flatSource = false;
  bool m_cruise = false;
  bool m_preCruise = false;
  bool m_cruiseSleeping = false;
  float m_sleepElapsedS = 4.0f;
  float m_sleepDurationS = 0.0f;
  int m_renderWindowWidth = 0;
  int m_renderWindowHeight = 0;
  int m_cruiseView = 0;
  int m_selViewCopy = 0;
  uint64_t m_sleepStartUs = 0;
};
