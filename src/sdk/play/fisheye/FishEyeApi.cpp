// The fishEye* C interface over CFishCorrect, and the dispatch of control
// requests to the pointer controller.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "sdk/play/fisheye/FishCombination.h"
#include "sdk/play/fisheye/FishCorrect.h"
#include "sdk/play/fisheye/FishEyeCtrl.h"
#include "sdk/play/fisheye/FishLog.h"
#include "sdk/play/fisheye/QVFishEye.h"

namespace {

// The handle must be one returned by fishEyeCreate and not yet released, as the cast cannot check
// it.
CFishCorrect* Instance(void* handle) { return static_cast<CFishCorrect*>(handle); }

// A request field that is not a finite number is taken as 0: one NaN would
// otherwise stay in a view's pan or zoom for good.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// The result tells whether the code is known, not whether the event changed anything. A wheel
// event with an unusable factor still returns true.
bool DispatchPointer(CFishCorrect& fish, CFishEyeCtrl& ctrl, int code, qvFISHEYE_CTRL_INFO_S& info) {
  switch (code) {
    case FISH_POINTER_MOVE:
      ctrl.mouseMoveEvent(&info);
      return true;
    case FISH_POINTER_WHEEL:
      fish.ResetSwitchTime();
      // The wheel value is a factor on the zoom, not a distance: 1.1 takes zoom 2 to 2.2. Zero or
      // a negative factor would wipe out or invert the zoom.
      if (std::isfinite(info.f32Wheel) && info.f32Wheel > 0) ctrl.wheelEvent(&info);
      return true;
    case FISH_POINTER_LEFT_DOWN:
      fish.ResetSwitchTime();
      // mousePressEvent takes any other value as the end of a drag, so the flag is set here
      // whatever the caller sent.
      info.u8Press = 1;
      ctrl.mousePressEvent(&info);
      return true;
    case FISH_POINTER_LEFT_UP:
      ctrl.mouseReleaseEvent(&info);
      return true;
    case FISH_POINTER_LEFT_DOUBLE_CLICK:
      info.u8DoubleClick = 1;
      ctrl.mouseDoubleClickEvent(&info);
      return true;
    case FISH_POINTER_RIGHT_DOUBLE_CLICK:
      fish.ResetSwitchTime();
      return true;
    default:
      return false;
  }
}

}  // namespace

// Returns null when there is no memory for the instance; the other entry points answer a null
// handle with false or do nothing.
void* fishEyeCreate() { return new (std::nothrow) CFishCorrect(); }

void fishEyeRealese(void** handle) {
  if (!handle || !*handle) return;
  delete Instance(*handle);
  *handle = nullptr;
}

bool fishEyeInit(void* handle, qvFISH_INTRIC_PARA_S* para, qvFISHEYE_COMB_TYPE_E type) {
  return handle && Instance(handle)->fishCorrectInit(para, type);
}

bool fishEyeSetMode(void* handle, qvFISHEYE_COMB_TYPE_E type) {
  if (!handle) return false;
  // The glide is stopped before the switch, so that a flick made in the old combination does not
  // go on turning a view of the new one.
  Instance(handle)->Ctrl()->mouseSpeedClear();
  return Instance(handle)->fishSetMode(type);
}

bool fishEyeGetParam(void* handle, qvFISHEYE_ATTR_S* attr) {
  return handle && attr && Instance(handle)->fishGetParam(attr);
}

bool fishEyeSetParam(void* handle, qvFISHEYE_ATTR_S* attr) {
  return handle && attr && Instance(handle)->fishSetParam(attr);
}

bool fishEyeCorrect(void* handle, qvIMAGE_S* image, qvFISH_OUT_INFO_S* out, qvFISH_RENDER_RANGE_S* range) {
  return handle && Instance(handle)->fishCorrect(image, out, range);
}

bool fishEyeUIControl(void* handle, QVFishControlRequest& request) {
  if (!handle) return false;
  CFishCorrect& fish = *Instance(handle);
  CFishEyeCtrl& ctrl = *fish.Ctrl();
  const bool pointer = request.s32Type == FISH_REQ_POINTER;
  // Only the upper end is limited. Negative fractions pass, so a drag may run out past the left or
  // top edge.
  request.f32X = std::min(Finite(request.f32X), 1.0f);
  if (request.s32Type != FISH_REQ_EVENT || request.s32Code != FISH_EVENT_SNAPSHOT)
    request.f32Y = std::min(Finite(request.f32Y), 1.0f);  // a snapshot holds its kind there

  qvEGL_INFO_S egl{};
  fish.fishGetEglInfo(&egl);
  request.s32Width = egl.s32Width;
  request.s32Height = egl.s32Height;
  if (egl.s32Width < 1 || egl.s32Height < 1)
    FishLog("Render Windows (width,height)->(%f,%f),Error!", (double)egl.s32Width, (double)egl.s32Height);

  qvFISHEYE_CTRL_INFO_S info{};
  info.f32Width = (float)egl.s32Width;
  info.f32Height = (float)egl.s32Height;
  // Fractions become pixels of the last drawn range, less its origin: width 800, fraction 0.25 and
  // origin 0 give 200.
  info.f32X = info.f32Width * request.f32X - (float)egl.s32X;
  info.f32Y = info.f32Height * (pointer ? request.f32Y : 0.0f) - (float)egl.s32Y;
  info.s32View = request.s32View;
  float wheel = 0;
  // The wheel factor sits in the first bytes of the data. Copying the bytes avoids an unaligned
  // read, and only the wheel event uses the result, so other contents do no harm.
  std::memcpy(&wheel, request.szData, sizeof(wheel));
  info.f32Wheel = wheel;

  switch (request.s32Type) {
    case FISH_REQ_EVENT:
      if (request.s32Code == FISH_EVENT_CHANNEL_SELECT) {
        ChnSelectEvent(handle, request.u8Chn);
      } else if (request.s32Code == FISH_EVENT_PREVIEW_CONTROL) {
        PreivewControlEvent(handle);
      } else if (request.s32Code == FISH_EVENT_SNAPSHOT) {
        SnapShotEvent(handle, request.s32View, request.szData, (qvFISH_SNAPSHOT_E)request.s32SnapType);
      }
      // Events report false even when they were carried out. The answer to a channel select is in
      // u8Chn of the request.
      return false;
    case FISH_REQ_POINTER:
      if (fish.fishGetCruise()) fish.fishSetSleep();
      // Before the first frame there is no size to divide by, so nothing is dispatched, yet codes
      // 0 to 5 still count as handled.
      if (info.f32Width < 1 || info.f32Height < 1) return request.s32Code >= 0 && request.s32Code <= 5;
      return DispatchPointer(fish, ctrl, request.s32Code, info);
    case FISH_REQ_PTZ: {
      qvFISH_MOVE_S move{};
      move.enCmd = request.s32Code;
      move.f32K = request.f32Y;
      move.f32MoveStep = request.f32X * 0.1f;
      move.s8CruiseView = 0;
      // FISH_MAX_VIEWS is a marker here: ptzEvent replaces it with the view under the pointer.
      // Zero addresses no single view and also ends a running cruise command.
      move.s8CmdView = request.szData[0] != 0 ? FISH_MAX_VIEWS : 0;
      ctrl.ptzEvent(move);
      return true;
    }
    default:
      return false;
  }
}

int fishEyeGetChn(qvFISHEYE_COMB_TYPE_E type) { return fishGetChn(type); }

bool fishGetImage(void* handle, qvIMAGE_S*) { return handle != nullptr; }

bool ChnSelectEvent(void* handle, uint8_t& chn) {
  if (!handle) return false;
  chn = (uint8_t)Instance(handle)->Ctrl()->ViewUnderPointer();
  return true;
}

bool SnapShotEvent(void* handle, int view, const char* path, qvFISH_SNAPSHOT_E kind) {
  if (!handle) return false;
  CFishCorrect& fish = *Instance(handle);
  qvFISHEYE_ATTR_S attr;
  // The count check keeps the slot index inside the block. The lock is free between this copy and
  // the commit, and if the combination changes meanwhile, fishSetParam refuses the stale block.
  if (!fish.fishGetParam(&attr) || view < 0 || view >= attr.u8ViewNum) return false;
  attr.u8CtrlView = (uint8_t)view;
  qvFISH_SNAP_SLOT_S& slot = attr.astSnap[view];
  std::memset(slot.szSnapPath, 0, sizeof(slot.szSnapPath));
  if (path) std::strncpy(slot.szSnapPath, path, sizeof(slot.szSnapPath) - 1);  // always terminated
  slot.enSnapType = kind;
  // Path, kind and request flag reach the stored block in one commit, so the drawing thread cannot
  // see the flag without its path.
  slot.bSnapReq = 1;
  return fish.fishSetParam(&attr);
}

bool PreivewControlEvent(void* handle) {
  if (!handle) return false;
  CFishCorrect& fish = *Instance(handle);
  qvFISHEYE_ATTR_S attr;
  // The view is the one last addressed by a PTZ command or a snapshot, and each call flips its
  // preview flag.
  if (!fish.fishGetParam(&attr) || attr.u8CtrlView >= FISH_MAX_VIEWS) return false;
  qvFISH_SNAP_SLOT_S& slot = attr.astSnap[attr.u8CtrlView];
  slot.bPreviewCtrl = slot.bPreviewCtrl ? 0 : 1;
  return fish.fishSetParam(&attr);
}

bool fishSetInitAngle(void* handle, qvFISHEYE_INITANGLE_S* angle) {
  if (!handle || !angle) return false;
  Instance(handle)->fishSetInitAngle(angle);
  // True means that both arguments were given. A rectangle with a negative or NaN field is dropped
  // with a log line, and the result is still true.
  return true;
}

bool fishGetInitAngle(void* handle, qvFISHEYE_INITANGLE_S* angle) {
  if (!handle || !angle) return false;
  Instance(handle)->fishGetInitAngle(angle);
  return true;
}
