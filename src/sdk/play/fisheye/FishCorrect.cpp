/*
 * Keeps one attribute block per combination and brings pointer, command and cruise changes into
 * the block that the renderer draws. Outside callers copy the current block out, edit it and hand
 * it back, and SetParamLocked refuses or corrects it before storing it. Each frame records the
 * output range, runs the control step on the stored block in place and draws, all under one lock.
 * The pointer controller calls in while holding its own lock, so code here must not wait for that
 * lock while it holds the instance mutex. A frame is drawn only after fishCorrectInit and with a
 * valid combination.
 */
#include "sdk/play/fisheye/FishCorrect.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "sdk/base/QvClock.h"
#include "sdk/play/fisheye/FishEyeCtrl.h"
#include "sdk/play/fisheye/FishLog.h"
#include "sdk/play/fisheye/FishMesh.h"
#include "sdk/play/fisheye/FishRules.h"

namespace {

// The swing step of the automatic cruise of wall and tilt VR views: one
// value for the whole process.
std::atomic<float> g_cruiseSwingStep{0.2f};

// Index fields of a caller's block stay inside the block, so that neither the
// renderer nor the controller indexes past its arrays.
void KeepIndicesInside(qvFISHEYE_ATTR_S& a) {
  // A block with no views ends with both indices at 0 and the link off, because no index is below
  // a count of 0.
  const int views = a.u8ViewNum;
  if (a.u8SelView >= views) a.u8SelView = 0;
  if (a.u8CtrlView >= views) a.u8CtrlView = 0;
  const bool linkOk = a.u8LinkView < views && a.enRangeProgram >= FISH_PROGRAM_RANGE_FISHEYE &&
                      a.enRangeProgram <= FISH_PROGRAM_RANGE_PANORAMA180;
  if (!linkOk) a.bHasLink = 0;
  // Cruise and command views count from 1, and 0 means none, so a value equal to the view count is
  // still valid. With 4 views, 4 is kept and 5 becomes 0.
  if (a.stMove.s8CruiseView > views || a.stMove.s8CruiseView < 0) a.stMove.s8CruiseView = 0;
  if (a.stMove.s8CmdView > views || a.stMove.s8CmdView < 0) a.stMove.s8CmdView = 0;
}

}  // namespace

CFishCorrect::CFishCorrect() {
  std::memset(m_attr, 0, sizeof(m_attr));
  std::memset(m_modelTable, 0, sizeof(m_modelTable));
  std::memset(&m_initAngle, 0, sizeof(m_initAngle));
  std::memset(&m_intric, 0, sizeof(m_intric));
  std::memset(&m_eglInfo, 0, sizeof(m_eglInfo));
  std::memset(&m_shader, 0, sizeof(m_shader));
  // The table has to be filled before the loop below, which builds every default block from it and
  // expects the blocks to be zeroed already.
  fishCreateModelTable(m_modelTable);
  m_ctrl = std::make_unique<CFishEyeCtrl>(this);
  for (int t = FISH_COMB_FIRST; t <= FISH_COMB_LAST; ++t) fishParamDefault(m_attr[t], t, m_modelTable);
}

CFishCorrect::~CFishCorrect() {
  m_ctrl.reset();  // the inertia thread uses the blocks until it is joined
  // The lock is taken only after the controller is gone. Its thread takes this mutex to read and
  // commit blocks, so joining it with the mutex held could deadlock.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_glBuilt) QV_GL_Release(&m_shader);
}

// Guards every use of m_combType as an index into m_attr, since the type may be off or out of
// range.
bool CFishCorrect::HasBlockLocked() const { return FishIsValidComb(m_combType); }

bool CFishCorrect::fishCorrectInit(const qvFISH_INTRIC_PARA_S* para, qvFISHEYE_COMB_TYPE_E type) {
  if (!para) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_intric = *para;
  m_combType = type;
  m_mountMode = fishCombType2MountMode(type);
  m_flatSource = FishIsFlatSource(type);
  m_initAngle.f32InitRotate = para->f32RotateOffset;
  // A repeated init frees the earlier GL objects first; otherwise building over m_shader would
  // lose their names.
  if (m_glBuilt) QV_GL_Release(&m_shader);
  QV_GL_Build(&m_shader);
  for (int model = 0; model < FISH_MODEL_NUM; ++model)
    QV_FISHMODE_SET(model, &m_shader.au32VertexBuffer[model], &m_shader.au32IndexBuffer[model], &m_intric);
  m_glBuilt = true;
  return true;
}

bool CFishCorrect::fishSetMode(qvFISHEYE_COMB_TYPE_E type) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The time restarts even when the type stays the same, so the control step sees a fresh switch
  // either way.
  m_switchTimeUs = m_frameTimeUs = QvClockNowUs();
  m_preMountMode = m_mountMode;
  m_preCombType = m_combType;
  m_combType = type;
  m_mountMode = fishCombType2MountMode(type);
  const qvFISHEYE_COMB_TYPE_E previous = m_preCombType;
  if (type != previous) {
    m_cruise = false;
    m_cruiseView = 0;
    // Both blocks are cleaned: the old one so that a cruise or command does not resume on return,
    // the new one so that none left from an earlier visit starts now.
    for (qvFISHEYE_COMB_TYPE_E t : {previous, type}) {
      if (!FishIsValidComb(t)) continue;
      m_attr[t].stMove.s8CruiseView = 0;
      m_attr[t].stMove.s8CmdView = 0;
    }
    m_ctrl->SetViewUnderPointer(0);
    // Between two single-view combinations of one mount the old view morphs
    // into the new one.
    if (FishIsValidComb(previous) && FishIsValidComb(type) && m_mountMode == m_preMountMode &&
        fishGetChn(previous) == 1 && fishGetChn(type) == 1 && !FishIsDoubleStrip(previous) &&
        !FishIsDoubleStrip(type) && m_attr[previous].astView[0].enModel != m_attr[type].astView[0].enModel) {
      qvFISHEYE_ATTR_S& next = m_attr[type];
      qvFISHEYE_DYNAMIC_S& d = next.stDynamic;
      // The morph starts from the old view as it stands, with its current pan, tilt and zoom, and
      // ends at the new view in its rest position (pan 0, tilt 0, zoom 1).
      d.stFrom = m_attr[previous].astView[0];
      d.stTo = next.astView[0];
      d.stTo.stRoam.f32Pan = 0;
      d.stTo.stRoam.f32Tilt = 0;
      d.stTo.stRoam.f32Zoom = 1;
      d.f32Step = 0;
      d.bModeSwitch = 1;
      d.bActive = 1;
    }
  }
  m_flatSource = FishIsFlatSource(type);
  return true;
}

void CFishCorrect::fishSetCruise(bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sleepDurationS = 0;
  m_preCruise = m_cruise;
  // The cruise goes to the view that was selected at the last fishCorrectMatrix call, not to one
  // selected since then.
  m_cruiseView = m_selViewCopy;
  m_cruise = on;
}

bool CFishCorrect::fishGetCruise() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cruise;
}

void CFishCorrect::fishSetSleep() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_selViewCopy != m_cruiseView) return;
  m_sleepDurationS = 3.0f;
  m_cruiseSleeping = true;
  m_sleepStartUs = QvClockNowUs();
}

void CFishCorrect::fishSetRenderWindow(int width, int height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_renderWindowWidth = width;
  m_renderWindowHeight = height;
}

int CFishCorrect::fishGetChnNums() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return HasBlockLocked() ? m_attr[m_combType].u8ViewNum : 0;
}

int CFishCorrect::fishGetSelectScreenNum() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return HasBlockLocked() ? m_attr[m_combType].u8SelView : 0;
}

bool CFishCorrect::fishGetParam(qvFISHEYE_ATTR_S* attr) const {
  if (!attr) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!HasBlockLocked()) {
    std::memset(attr, 0, sizeof(*attr));
    return false;
  }
  *attr = m_attr[m_combType];
  return true;
}

void CFishCorrect::ClampLocked(qvFISHEYE_ATTR_S& attr) const {
  FishClampBlock(attr, m_eglInfo.s32Width, m_eglInfo.s32Height);
}

bool CFishCorrect::SetParamLocked(qvFISHEYE_ATTR_S& attr) {
  // All refusals come before the first write, so a refused block goes back to the caller
  // unchanged.
  if (!HasBlockLocked() || attr.enCombType != m_combType) {
    FishLog("fishSetParam Illegal Parameter Set!");
    return false;
  }
  // Mount mode and view count are fixed for a combination. A block that differs in either does not
  // belong here, even if its type matches.
  qvFISHEYE_ATTR_S& stored = m_attr[m_combType];
  if (attr.enMountMode != stored.enMountMode || attr.u8ViewNum != stored.u8ViewNum ||
      !FishBlockNumbersFinite(attr)) {
    FishLog("fishSetParam Illegal Parameter Set!");
    return false;
  }
  KeepIndicesInside(attr);
  ClampLocked(attr);
  // The frame path passes the stored block itself, already edited in place, so there is nothing to
  // copy then.
  if (&attr != &stored) stored = attr;
  return true;
}

bool CFishCorrect::fishSetParam(qvFISHEYE_ATTR_S* attr) {
  if (!attr) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  return SetParamLocked(*attr);
}

bool CFishCorrect::ControlMoveLocked(qvFISHEYE_ATTR_S& attr, double s) {
  const bool inertia = m_ctrl->InertiaActive();
  // A refused commit inside the step makes the result false, even when FishControlStep reports
  // that it committed.
  bool refused = false;
  const bool committed = FishControlStep(attr, inertia, s, [&](qvFISHEYE_ATTR_S& block) {
    if (!SetParamLocked(block)) refused = true;
  });
  return committed && !refused;
}

bool CFishCorrect::fishControlMove(qvFISHEYE_ATTR_S& attr, double secondsSinceSwitch) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return ControlMoveLocked(attr, secondsSinceSwitch);
}

void CFishCorrect::fishCorrectMatrix(qvFISHEYE_ATTR_S* attr) {
  if (!attr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  qvFISHEYE_ATTR_S& a = *attr;
  m_selViewCopy = a.u8SelView;
  const int views = std::min<int>(a.u8ViewNum, FISH_MAX_VIEWS);
  for (int k = 0; k < views; ++k) {
    if (m_cruise && m_selViewCopy == m_cruiseView && m_cruiseSleeping) {
      m_sleepElapsedS = (float)((double)(QvClockNowUs() - m_sleepStartUs) / 1e6);
      // Returning here leaves the whole block alone, so no view moves until the sleep has run out.
      if (m_sleepElapsedS < m_sleepDurationS) return;
      m_cruiseSleeping = false;
    }
    qvFISH_ROAM_PARA_S& r = a.astView[k].stRoam;
    r.bCruise = (k == m_cruiseView) ? m_cruise : false;
    // The cruise follows a changed selection once. m_preCruise is cleared here and becomes true
    // again only when fishSetCruise is called while the cruise is on.
    if (m_selViewCopy != m_cruiseView && m_preCruise && m_cruise) {
      m_preCruise = false;
      if (m_selViewCopy < views) a.astView[m_selViewCopy].stRoam.bCruise = m_cruise;
      if (m_cruiseView < views) a.astView[m_cruiseView].stRoam.bCruise = false;
      m_cruiseView = m_selViewCopy;
    }
    if (!r.bCruise) continue;
    switch (a.astView[k].enModel) {
      case FISH_MODEL_PTZ:
      case FISH_MODEL_CYLINDER:
        // Steps are per call, not per second: at 0.5 degrees a full turn takes 720 calls, so the
        // speed follows the call rate.
        r.f32Pan += 0.5f;
        break;
      case FISH_MODEL_PANORAMA360:
        r.f32Pan -= 0.5f;
        break;
      case FISH_MODEL_VR:
        if (!FishWallLike(a.enMountMode)) {
          r.f32Pan += 0.2f;
        } else {
          // The swing widens with the zoom: 0 at zoom 1, 27.5 at zoom 2.5 and 55 at zoom 4.
          const float radius = ((r.f32Zoom - 1) / 3) * 55;
          if (r.f32Tilt != 0) {  // bring the point onto the x axis first
            // Only the direction of the point counts, not its distance. At radius 55, pan 30 and
            // tilt 40 give a cosine of 0.6 and so a pan of 33.
            r.f32Pan = radius * std::cos(std::atan2(r.f32Tilt, r.f32Pan));
            r.f32Tilt = 0;
          }
          // A pan slightly past the end turns the swing round: at radius 55, 55.2 flips the step
          // and the next pan is 55.0. A pan more than 0.4 past it, as after zooming out, restarts
          // from the centre.
          if (r.f32Pan > radius + 0.4f || r.f32Pan < -radius - 0.4f) {
            r.f32Pan = 0;
            r.f32Tilt = 0;
          } else if (r.f32Pan > radius || r.f32Pan < -radius) {
            g_cruiseSwingStep.store(-g_cruiseSwingStep.load());
          }
          if (r.f32Zoom != 1) r.f32Pan += g_cruiseSwingStep.load();
        }
        break;
      default:
        break;
    }
  }
}

void CFishCorrect::fishSetInitAngle(const qvFISHEYE_INITANGLE_S* angle) {
  if (!angle) return;
  if (!(angle->x >= 0 && angle->y >= 0 && angle->w >= 0 && angle->h >= 0)) {  // NaN too
    FishLog("Set InitAngle Illegal Para!(x,y,w,h)->(%f,%f,%f,%f)", angle->x, angle->y, angle->w, angle->h);
    return;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  if (FishWallLike(angle->enInitMount)) {
    m_initAngle = *angle;
  } else {
    // For other mounts the rotation already held is kept, such as the lens offset stored by
    // fishCorrectInit, and only the remaining fields are replaced.
    const float rotate = m_initAngle.f32InitRotate;
    m_initAngle = *angle;
    m_initAngle.f32InitRotate = rotate;
  }
}

void CFishCorrect::fishGetInitAngle(qvFISHEYE_INITANGLE_S* angle) const {
  if (!angle) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  *angle = m_initAngle;
}

void CFishCorrect::fishGetEglInfo(qvEGL_INFO_S* info) const {
  if (!info) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  *info = m_eglInfo;
}

bool CFishCorrect::fishCorrect(qvIMAGE_S* image, qvFISH_OUT_INFO_S* out, qvFISH_RENDER_RANGE_S* range) {
  if (!range) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  // The range is stored before the checks because clamping and the conversion of pointer positions
  // use it even when this frame draws nothing.
  m_eglInfo.s32Width = FishToInt(range->f32W);
  m_eglInfo.s32Height = FishToInt(range->f32H);
  m_eglInfo.s32X = FishToInt(range->f32X);
  m_eglInfo.s32Y = FishToInt(range->f32Y);
  if (!m_glBuilt || !HasBlockLocked()) return false;
  m_frameTimeUs = QvClockNowUs();
  // The unsigned difference is read as signed, so a switch time later than the frame time gives a
  // small negative value instead of a huge one.
  const double s = (double)(int64_t)(m_frameTimeUs - m_switchTimeUs) / 1e6;
  qvFISHEYE_ATTR_S& block = m_attr[m_combType];
  // The result is not needed: a refused step still leaves a block to draw.
  ControlMoveLocked(block, s);
  if (m_flatSource)
    QV_FISH_Flip(&m_shader, &m_eglInfo, &block, image, out);
  else
    QV_FISH_Render(&m_shader, &m_eglInfo, &block, &m_initAngle, image, out);
  return true;
}

void CFishCorrect::ResetSwitchTime() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_switchTimeUs = QvClockNowUs();
}

qvFISHEYE_COMB_TYPE_E CFishCorrect::CombType() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_combType;
}

qvFISHEYE_MOUNT_MODE_E CFishCorrect::MountMode() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_mountMode;
}
