/*
 * Turns pointer and PTZ input into changes of the current attribute block and lets a flicked view
 * glide on after release. Each event takes the controller lock, fetches a fresh copy of the block,
 * edits it and commits it through CFishCorrect, which clamps it. Press picks the view under the
 * pointer and the target view, move turns the target, and release may hand the last movement to
 * the inertia thread. That thread shares the same state and lock, and gives the lock up between
 * steps. Locks are taken in the order controller, then correction instance, never the other way
 * round.
 */
#include "sdk/play/fisheye/FishEyeCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdk/base/QvClock.h"
#include "sdk/play/fisheye/FishCorrect.h"
#include "sdk/play/fisheye/FishLog.h"
#include "sdk/play/fisheye/FishMath.h"
#include "sdk/play/fisheye/FishPick.h"

namespace {

constexpr uint64_t kGlideStepUs = 10000;  // one glide step every 10 ms
constexpr int kGlideSteps = 100;          // a glide lasts at most one second

timeval NowTimeval() {
  const uint64_t us = QvClockNowUs();
  timeval tv;
  tv.tv_sec = (time_t)(us / 1000000u);
  tv.tv_usec = (suseconds_t)(us % 1000000u);
  return tv;
}

// Whether a view's rectangle contains the point (left and bottom edges
// inclusive, right and top exclusive).
bool Contains(const qvFISH_VIEW_S& v, float fx, float fy) {
  return fx >= v.f32X && fx < v.f32X + v.f32W && fy >= v.f32Y && fy < v.f32Y + v.f32H;
}

// The 180 degree panorama and the fisheye circle are left out, so those views stop where the
// pointer lets go.
bool Glides(int model) {
  return model == FISH_MODEL_PTZ || model == FISH_MODEL_PANORAMA360 || model == FISH_MODEL_CYLINDER ||
         model == FISH_MODEL_VR;
}

// Remainder of the integer division of the truncated value by 360 (the part
// of a pan beyond whole turns), without an integer conversion that a huge
// value would overflow.
float WholeTurnRemainder(double value) { return (float)std::fmod(std::trunc(value), 360.0); }

}  // namespace

// ---- threads ---------------------------------------------------------------

namespace FishEye {

// The thread is detached, so its handle must not be passed to WaitExitThread.
int CreateNormalThread(void* (*entry)(void*), void* arg, pthread_t* thread) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setscope(&attr, PTHREAD_SCOPE_SYSTEM);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  const int rc = pthread_create(thread, &attr, entry, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    FishLog("-----------CreateNormalThread failed.");
    return -1;
  }
  return 0;
}

int CreateThread(void* (*entry)(void*), void* arg, pthread_t* thread, int priority) {
  int rc;
  if (priority > 0) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Without explicit scheduling the new thread would inherit its creator's policy, and the
    // policy and priority set below would be ignored.
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_RR);
    sched_param param{};
    param.sched_priority = priority;
    pthread_attr_setschedparam(&attr, &param);
    // Round-robin scheduling usually needs a privilege. Without it the creation fails and -1 is
    // returned, with no second try at normal priority.
    rc = pthread_create(thread, &attr, entry, arg);
    pthread_attr_destroy(&attr);
  } else {
    rc = pthread_create(thread, nullptr, entry, arg);
  }
  return rc == 0 ? 0 : -1;
}

int WaitExitThread(pthread_t thread) { return pthread_join(thread, nullptr) == 0 ? 0 : -1; }

}  // namespace FishEye

// ---- controller --------------------------------------------------------------

CFishEyeCtrl::CFishEyeCtrl(CFishCorrect* fish) : m_fish(fish) {
  std::memset(&m_attr, 0, sizeof(m_attr));
  std::memset(&m_initAngle, 0, sizeof(m_initAngle));
  // The thread starts last, once the fields it reads have been cleared.
  MouseReleaseThreadInit();
}

CFishEyeCtrl::~CFishEyeCtrl() { MouseReleaseThreadDeInit(); }

int CFishEyeCtrl::MouseReleaseThreadInit() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_threadStarted) return 0;
  // Set before the thread exists, so its loop does not end at once. The new thread also waits for
  // this lock until the outcome of the start has been recorded.
  m_running = true;
  if (FishEye::CreateThread(&CFishEyeCtrl::MouseReleaseThreadBody, this, &m_thread, 0) != 0) {
    m_running = false;
    FishLog("cannot start the pointer inertia thread; flicked views will not glide");
    return -1;
  }
  m_threadStarted = true;
  return 0;
}

int CFishEyeCtrl::MouseReleaseThreadDeInit() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_threadStarted) return 0;
    m_running = false;
    // Clearing the flag makes a second call return early instead of joining the same thread twice.
    m_threadStarted = false;
  }
  // The lock is released by now, because the thread needs it to wake and leave its loop; joining
  // with it held would never end.
  m_wake.notify_all();
  return FishEye::WaitExitThread(m_thread);
}

void* CFishEyeCtrl::MouseReleaseThreadBody(void* self) {
  static_cast<CFishEyeCtrl*>(self)->RunInertia();
  return nullptr;
}

void CFishEyeCtrl::RunInertia() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (m_running) {
    // The condition is tested again after every wake, because a press or a speed clear notifies
    // too without starting a glide.
    m_wake.wait(lock, [this] { return !m_running || m_inertiaActive.load(); });
    if (!m_running) break;
    GlideLocked(lock);
  }
}

// One glide: the target view's pan turns by a speed that falls linearly to
// zero over at most 100 steps of 10 ms; a press (dragging) or a speed clear
// ends it early.
void CFishEyeCtrl::GlideLocked(std::unique_lock<std::mutex>& lock) {
  RefreshLocked();
  float direction = m_dx > 0 ? 1.0f : -1.0f;
  const int under = m_viewUnderPointer.load();
  // Dragging a 360 degree panorama changes the pan against the pointer's direction, so its glide
  // is reversed to carry on the same way.
  if (under < m_attr.u8ViewNum && m_attr.astView[under].enModel == FISH_MODEL_PANORAMA360) direction = -direction;
  // A last movement of 50 pixels gives speed 5 and decrement 0.05. The steps then add 4.95, 4.90
  // and so on down to 0, about 247 degrees in all.
  const float decrement = m_inertiaSpeed / 100;
  while (m_running && m_inertiaSteps > 0 && !m_dragging) {
    m_inertiaSteps -= 1;
    m_inertiaSpeed = std::max(m_inertiaSpeed - decrement, 0.0f);
    if (m_inertiaSteps == 1 && m_inertiaSpeed - decrement < 0) m_inertiaSteps = 0;
    // The block is read again at each step, so zooms and commands made during the glide are kept.
    // If the combination is switched off, the step changes nothing.
    if (RefreshLocked() && m_target < m_attr.u8ViewNum) {
      m_attr.astView[m_target].stRoam.f32Pan += m_inertiaSpeed * direction;
      CommitLocked();
    }
    if (m_inertiaSteps <= 0) break;
    // The lock is dropped so that pointer events can get in. The sleeper is built before the inner
    // lock is taken and destroyed after it is released, so neither happens with the mutex held.
    lock.unlock();
    {
      QVClockSleeper sleeper(m_mutex, m_wake);  // wakes early on a press or a stop
      std::unique_lock<std::mutex> sleep(m_mutex);
      const uint64_t deadline = QvClockNowUs() + kGlideStepUs;
      while (m_running && !m_dragging && m_inertiaSteps > 0 && sleeper.WaitUntil(sleep, deadline)) {
      }
    }
    lock.lock();
  }
  // The movement is cleared too, so that a later release without a drag cannot start another glide
  // from it.
  m_dx = m_dy = 0;
  m_inertiaSteps = 0;
  m_inertiaSpeed = 0;
  m_inertiaActive = false;
}

// When the correction is off the copy is zeroed. Its view count of 0 then stops callers that
// compare an index with it and ignore this result.
bool CFishEyeCtrl::RefreshLocked() { return m_fish && m_fish->fishGetParam(&m_attr); }

void CFishEyeCtrl::CommitLocked() {
  // The result is dropped on purpose of the next refresh: a block refused because the combination
  // has changed is replaced when the next event reads a new copy.
  if (m_fish) m_fish->fishSetParam(&m_attr);
}

void CFishEyeCtrl::CommitSelectionLocked() {
  m_attr.bShowRange = 1;
  m_attr.u8SelView = (uint8_t)m_target;
  m_attr.tvLastCtrl = NowTimeval();
  CommitLocked();
}

int CFishEyeCtrl::FirstFullViewLocked() const {
  for (int k = 0; k < m_attr.u8ViewNum && k < FISH_MAX_VIEWS; ++k)
    if (m_attr.astView[k].stRoam.bFull) return k;
  return -1;
}

int CFishEyeCtrl::TargetView() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_target;
}

bool CFishEyeCtrl::Dragging() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_dragging;
}

void CFishEyeCtrl::mousePressEvent(const qvFISHEYE_CTRL_INFO_S* info) {
  if (!m_fish || !info) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  RefreshLocked();
  if (info->u8Press != 1) {
    m_dragging = false;
    return;
  }
  m_lastX = info->f32X;
  m_lastY = info->f32Y;
  const float fx = info->f32X / info->f32Width;
  // Pixels count downwards but view rectangles count upwards, so y 150 of 600 becomes 0.75.
  const float fy = 1 - info->f32Y / info->f32Height;
  m_dragging = true;  // also ends a glide
  m_wake.notify_all();

  const int full = FirstFullViewLocked();
  // A full view covers the others, so their rectangles are not searched. This path leaves the
  // stored selection as it was.
  if (full >= 0) {
    m_viewUnderPointer = full;
    m_target = full;
    return;
  }
  if (m_initAngle.bInitAngle) {
    const qvFISHEYE_INITANGLE_S& a = m_initAngle;
    const float x = info->f32X, y = info->f32Y;
    // While the initial angle is being adjusted, only a press inside the picture starts a drag,
    // and no view is picked.
    if (!(x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h)) {
      m_dragging = false;
      return;
    }
  } else {
    for (int k = 0; k < m_attr.u8ViewNum && k < FISH_MAX_VIEWS; ++k) {
      // The first rectangle that contains the point wins. If none does, the view from the last
      // press stays in use.
      if (Contains(m_attr.astView[k], fx, fy)) {
        m_viewUnderPointer = k;
        break;
      }
    }
    m_target = m_viewUnderPointer;
    // On the linked overview the press may hit the area of a PTZ view. That view becomes the
    // target, while the overview remains the view whose geometry is used for the drag.
    if (m_target == m_attr.u8LinkView && m_attr.enLinkModel != FISH_MODEL_NUM) {
      const int picked = FishPickPtzView(m_attr, fx, fy);
      if (picked >= 0) m_target = picked;
    }
  }
  if (m_dragging) CommitSelectionLocked();
}

void CFishEyeCtrl::mouseMoveEvent(const qvFISHEYE_CTRL_INFO_S* info) {
  if (!m_fish || !info) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  RefreshLocked();
  if (!m_dragging) return;
  const float x = info->f32X, y = info->f32Y;
  const float W = info->f32Width, H = info->f32Height;
  // The movement since the last event is kept in the object, because release takes its glide speed
  // from it.
  m_dx = x - m_lastX;
  m_dy = y - m_lastY;

  if (m_initAngle.bInitAngle) {  // turning the adjustment picture about its centre
    const qvFISHEYE_INITANGLE_S& a = m_initAngle;
    const float cx = a.x + a.w / 2, cy = a.y + a.h / 2;
    // Both arguments are divided by the width, which leaves the angle unchanged. Moving from right
    // of the centre to above it goes from 0 to 90 degrees and adds 90 to the rotation.
    const float a0 = std::atan2(-2 * (m_lastY - cy) / a.w, 2 * (m_lastX - cx) / a.w);
    const float a1 = std::atan2(-2 * (y - cy) / a.w, 2 * (x - cx) / a.w);
    // The angles are worked out first, since this call overwrites the record that the rectangle is
    // read from. The turn is then added to the current rotation.
    m_fish->fishGetInitAngle(&m_initAngle);
    m_initAngle.f32InitRotate += (a1 - a0) / kFishPiShort * 180;
    m_fish->fishSetInitAngle(&m_initAngle);
    // Keeps the release from starting a glide out of an adjustment drag.
    m_dx = 0;
    m_lastX = x;
    m_lastY = y;
    return;
  }

  const int under = m_viewUnderPointer;
  if (under >= m_attr.u8ViewNum || m_target >= m_attr.u8ViewNum) return;
  // The view under the pointer supplies the rectangle and model for the calculation, and the
  // target receives the turn. They differ when a PTZ view is steered from the overview.
  const qvFISH_VIEW_S& view = m_attr.astView[under];
  qvFISH_ROAM_PARA_S& target = m_attr.astView[m_target].stRoam;
  const qvFISHEYE_MOUNT_MODE_E mount = m_attr.enMountMode;
  const bool wall = mount == FISH_MOUNT_WALL || mount == FISH_MOUNT_TILT;
  // The pointer in the view under it: u across, v up, from the view's
  // corner (panorama) or centre (others).
  auto cornerU = [&](float px) { return (px / W - view.f32X) / view.f32W; };
  auto cornerV = [&](float py) { return -((1 - py / H) - view.f32Y) / view.f32H; };
  auto centreU = [&](float px) { return 2 * (px / W - view.f32X) / view.f32W - 1; };
  auto centreV = [&](float py) { return -(2 * ((1 - py / H) - view.f32Y) / view.f32H - 1); };

  switch (view.enModel) {
    case FISH_MODEL_PTZ:
    case FISH_MODEL_CYLINDER:
    case FISH_MODEL_VR:
      target.f32Pan += m_dx * 0.2f;
      // Each pixel is worth 0.2 degrees. For a cylinder that is not on a wall or tilt mount, a
      // sideways jump of more than 20 pixels in one event leaves the tilt alone, so a fast pan
      // does not shake it.
      if (wall)
        target.f32Tilt += m_dy * (view.enModel == FISH_MODEL_VR ? 0.2f : -0.2f);
      else if (!(view.enModel == FISH_MODEL_CYLINDER && std::fabs(m_dx) * 0.2f > 4))
        target.f32Tilt += m_dy * 0.2f;
      break;
    case FISH_MODEL_PANORAMA360: {
      // The v helpers are negated and grow as the pointer moves down. Dragging down half the view
      // gives 0.5, a tilt change of 45 degrees whose sign depends on the mount. Half the width
      // changes the pan by 180.
      const float dv = cornerV(y) - cornerV(m_lastY);
      target.f32Tilt += mount == FISH_MOUNT_DESKTOP ? dv * 90 : -dv * 90;
      target.f32Pan += (cornerU(x) - cornerU(m_lastX)) * -360;
      break;
    }
    case FISH_MODEL_PANORAMA180:
    case FISH_MODEL_FISHEYE:
      if (view.enModel == FISH_MODEL_PANORAMA180 || wall) {
        // Centre coordinates run from -1 to 1, so a drag across the full width is worth 180
        // degrees.
        target.f32Pan -= (centreU(x) - centreU(m_lastX)) * 90;
        target.f32Tilt += (centreV(y) - centreV(m_lastY)) * 90;
      } else {  // a ceiling or desktop circle: radius is tilt, angle is pan
        // Moving from (0.5, 0) to (0, 0.5) keeps the radius, so the tilt stays and only the pan
        // changes, by 90 degrees. Moving from the centre to the edge changes the tilt by 90.
        const float uA = centreU(m_lastX), vA = centreV(m_lastY), uB = centreU(x), vB = centreV(y);
        target.f32Tilt += (std::sqrt(uB * uB + vB * vB) - std::sqrt(uA * uA + vA * vA)) * 90;
        const float turn = (std::atan2(vB, uB) - std::atan2(vA, uA)) / kFishPiShort * 180;
        target.f32Pan += mount == FISH_MOUNT_CEILING ? -turn : turn;
      }
      break;
    default:
      break;
  }
  m_lastX = x;
  m_lastY = y;
  CommitSelectionLocked();
}

void CFishEyeCtrl::mouseReleaseEvent(const qvFISHEYE_CTRL_INFO_S* info) {
  if (!m_fish || !info) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  RefreshLocked();
  m_dragging = false;
  m_absDx = std::fabs(m_dx);
  m_absDy = std::fabs(m_dy);
  // Only the last movement before the release counts: 30 pixels give a first speed of 3 degrees
  // per step, and less than 2 pixels start no glide.
  m_inertiaSpeed = m_absDx * 0.1f;
  m_inertiaSteps = kGlideSteps;
  const int under = m_viewUnderPointer;
  if (m_absDx >= 2 && under < m_attr.u8ViewNum && Glides(m_attr.astView[under].enModel)) {
    m_inertiaActive = true;
    m_wake.notify_all();
  }
}

void CFishEyeCtrl::mouseDoubleClickEvent(const qvFISHEYE_CTRL_INFO_S* info) {
  if (!m_fish || !info || !info->u8DoubleClick) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!RefreshLocked()) return;
  const float fx = info->f32X / info->f32Width;
  const float fy = 1 - info->f32Y / info->f32Height;
  const float u = 2 * fx - 1, v = 2 * fy - 1;
  const int views = std::min<int>(m_attr.u8ViewNum, FISH_MAX_VIEWS);

  if (m_attr.astView[0].enModel != FISH_MODEL_VR) {
    // Back to the layout from a full view, or the clicked view over the whole range.
    for (int k = 0; k < views; ++k) {
      qvFISH_VIEW_S& view = m_attr.astView[k];
      // A full view is looked for first, so a double click anywhere restores the layout and cannot
      // enlarge a second view.
      if (view.stRoam.bFull && view.enModel != FISH_MODEL_VR) {
        view.stRoam.bFull = 0;
        CommitLocked();
        return;
      }
    }
    for (int k = 0; k < views; ++k) {
      if (Contains(m_attr.astView[k], fx, fy)) {
        m_attr.astView[k].stRoam.bFull = 1;
        CommitLocked();
        return;
      }
    }
    return;
  }

  // A VR view animates towards the clicked point (zoom 4) or back (zoom 1);
  // the commit starts the transition.
  qvFISH_VIEW_S& view = m_attr.astView[0];
  view.stRoam.bFull = 1;
  // Both ends begin as copies of the view, so whatever the cases below leave alone stays constant
  // during the transition.
  m_attr.stDynamic.stFrom = view;
  m_attr.stDynamic.stTo = view;
  qvFISH_ROAM_PARA_S& to = m_attr.stDynamic.stTo.stRoam;
  const float p = view.stRoam.f32Pan, t = view.stRoam.f32Tilt, z = view.stRoam.f32Zoom;
  auto backToTurn = [&] {
    // Returns to the whole turn next to the pan on the side of zero, so the view does not unwind:
    // 800 goes to 720 and -400 to -360.
    to.f32Pan = p - WholeTurnRemainder(p);
    to.f32Tilt = 0;
    to.f32Zoom = 1;
  };
  auto home = [&] { to.f32Pan = 0, to.f32Tilt = 0, to.f32Zoom = 1; };
  switch (m_attr.enMountMode) {
    case FISH_MOUNT_CEILING:
      if (z == 1 && t == 0) {
        to.f32Zoom = 4;
        // Distance from the centre becomes tilt, 55 degrees at the edge, and direction becomes
        // pan. A click at the right edge (u 1, v 0) gives tilt 55 and pan p - 90.
        to.f32Tilt = std::sqrt(u * u + v * v) * 55 + t;
        to.f32Pan = WholeTurnRemainder(std::atan2(u, v) / -kFishPiShort * 180 + p);
      } else {
        backToTurn();
      }
      break;
    case FISH_MOUNT_DESKTOP:
      if (z == 1 && t == 0) {
        to.f32Zoom = 4;
        to.f32Tilt = std::sqrt(u * u + v * v) * -55 + t;
        to.f32Pan = WholeTurnRemainder((kFishPiShort - std::atan2(u, v)) / kFishPiShort * -180 + p);
      } else {
        backToTurn();
      }
      break;
    case FISH_MOUNT_WALL:
      // On a wall, pan and tilt are plain offsets, so the view counts as home only when both are
      // 0. A click at u 0.5, v -0.2 leads to pan -27.5 and tilt -11.
      if (z == 1 && t == 0 && p == 0) {
        to.f32Zoom = 4;
        to.f32Pan = p - 55 * u;
        to.f32Tilt = 55 * v + t;
      } else {
        home();
      }
      break;
    case FISH_MOUNT_TILT:
      if (z == 1) {
        to.f32Zoom = 4;
        // Measured from the middle of the bottom edge, not from the centre. A click in the centre
        // is at distance 1 and gives tilt 10 and an unchanged direction.
        to.f32Tilt = std::sqrt((v + 1) * (v + 1) + u * u) * 10 + t;
        to.f32Pan = WholeTurnRemainder(std::atan2(u, v + 1) / -kFishPiShort * 180 + p);
      } else {
        home();
      }
      break;
    default:
      break;
  }
  CommitLocked();
}

void CFishEyeCtrl::wheelEvent(const qvFISHEYE_CTRL_INFO_S* info) {
  if (!m_fish || !info) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!RefreshLocked()) return;
  const int full = FirstFullViewLocked();
  // A full view takes the zoom even if another view was pressed last, and it stays the target
  // afterwards.
  if (full >= 0) m_target = full;
  if (m_target >= m_attr.u8ViewNum) return;
  m_attr.astView[m_target].stRoam.f32Zoom *= info->f32Wheel;
  CommitLocked();
}

void CFishEyeCtrl::ptzEvent(qvFISH_MOVE_S move) {
  if (!m_fish) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!RefreshLocked()) return;
  const int under = m_viewUnderPointer;
  m_attr.u8CtrlView = (uint8_t)under;
  // Replaces the marker with the view under the pointer, counted from 1: index 2 becomes 3.
  if (move.s8CmdView == FISH_MAX_VIEWS) move.s8CmdView = (int8_t)(under + 1);
  // A command for no single view ends the cruise, while one for a certain view carries over a
  // cruise already running, since the whole move record is replaced below.
  if (move.s8CmdView == 0)
    move.s8CruiseView = 0;
  else if (m_attr.stMove.s8CruiseView > 0)
    move.s8CruiseView = m_attr.stMove.s8CruiseView;
  move.u8Busy = m_inertiaActive ? 1 : 0;
  m_attr.stMove = move;
  CommitLocked();
}

void CFishEyeCtrl::mouseSpeedClear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_absDx = 0;
  // Zero steps end a running glide at its next check, and one that was signalled but not yet begun
  // skips its loop. The thread itself clears the active flag.
  m_inertiaSteps = 0;
  m_inertiaSpeed = 0;
  m_wake.notify_all();  // a glide in progress ends now
}

int CFishEyeCtrl::SelectFishEyeType(const qvFISHEYE_CTRL_INFO_S* info) {
  if (!m_fish || !info) return 0;
  // Called before anything is locked, because it takes the controller mutex itself and that mutex
  // cannot be taken twice.
  mouseSpeedClear();
  m_fish->fishSetMode(info->enCombType);
  return 1;
}

int CFishEyeCtrl::SetWallInitAngle(const qvFISHEYE_CTRL_INFO_S* info) {
  if (!m_fish || !info) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  // The controller keeps its own copy because its flag decides whether press and move turn the
  // adjustment picture or steer a view.
  m_initAngle = info->stInitAngle;
  FishLog("InitAngle state=%d", m_initAngle.bInitAngle);
  m_fish->fishSetInitAngle(&m_initAngle);
  return 1;
}

int CFishEyeCtrl::GetWallInitAngle(qvFISHEYE_CTRL_INFO_S* info) {
  if (!m_fish || !info) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Reading the record also refreshes the controller's copy, so the pointer mode follows what the
  // correction holds.
  m_fish->fishGetInitAngle(&m_initAngle);
  info->stInitAngle = m_initAngle;
  return 1;
}
