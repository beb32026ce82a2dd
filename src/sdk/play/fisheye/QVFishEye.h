// The fisheye correction's interface: the records that travel from the device
// wrapper through the player to the correction (combination, control
// request), the attribute block of one combination, and the fishEye*
// functions over an opaque handle. A handle is the address of a correction
// instance made by fishEyeCreate; every function answers false (0) for a
// null handle and does nothing. Functions that draw or release GL objects
// need the caller's GL context (3.2 core) current.
//
// Times in the records (tvLastCtrl) are the player's monotonic clock in the
// seconds/microseconds form of a struct timeval.
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include <sys/time.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- combinations, mounts, view models -------------------------------------
// The enumerated types are 32-bit integers: records arrive from callers and
// may hold any value, which the correction checks where it matters.

// Combination of a mount mode and a layout, 0 to 40; 41 switches the
// correction off (the value of a new instance). Which views each value has is
// given by fishEyeGetChn and by the model table of the correction.
typedef int32_t qvFISHEYE_COMB_TYPE_E;
enum {
  FISH_COMB_FIRST = 0,
  FISH_COMB_LAST = 40,
  FISH_COMB_OFF = 41,
  FISH_COMB_NUM = 41,  // combinations with an attribute block
};

typedef int32_t qvFISHEYE_MOUNT_MODE_E;
enum {
  FISH_MOUNT_CEILING = 0,
  FISH_MOUNT_DESKTOP = 1,
  FISH_MOUNT_WALL = 2,
  FISH_MOUNT_TILT = 3,
  FISH_MOUNT_INVALID = 4,
};

typedef int32_t qvFISHEYE_MODEL_E;
enum {
  FISH_MODEL_PTZ = 0,          // rectilinear virtual PTZ view
  FISH_MODEL_PANORAMA180 = 1,  // 180-degree panorama (wall and tilt)
  FISH_MODEL_PANORAMA360 = 2,  // unrolled 360-degree panorama
  FISH_MODEL_CYLINDER = 3,     // cylinder that flattens as tilt goes to -40
  FISH_MODEL_VR = 4,           // free-look sphere
  FISH_MODEL_FISHEYE = 5,      // the fisheye circle, zoomable and movable
  FISH_MODEL_RANGE = 6,        // grid of the PTZ outlines
  FISH_MODEL_FRAME = 7,        // frame of the selected view
  FISH_MODEL_RESERVED = 8,     // no mesh
  FISH_MODEL_FLIP = 9,         // quad of the flat source picture
  FISH_MODEL_SOURCE = 10,      // quad of the source from an external texture
  FISH_MODEL_NUM = 11,         // also "no linked view" in enLinkModel
};

// Programs of the renderer; enRangeProgram names one of 1 to 3.
typedef int32_t qvFISH_PROGRAM_E;
enum {
  FISH_PROGRAM_DEWARP = 0,
  FISH_PROGRAM_RANGE_FISHEYE = 1,
  FISH_PROGRAM_RANGE_PANORAMA360 = 2,
  FISH_PROGRAM_RANGE_PANORAMA180 = 3,
  FISH_PROGRAM_FRAME = 4,
  FISH_PROGRAM_FLIP = 5,
  FISH_PROGRAM_SOURCE = 6,
  FISH_PROGRAM_NUM = 7,
};

// PTZ commands (enCmd of qvFISH_MOVE_S, code of a PTZ request).
typedef int32_t qvFISH_MOVE_CMD_E;
enum {
  FISH_MOVE_LEFT = 0,
  FISH_MOVE_RIGHT = 1,
  FISH_MOVE_UP = 2,
  FISH_MOVE_DOWN = 3,
  FISH_MOVE_UP_LEFT = 4,
  FISH_MOVE_UP_RIGHT = 5,
  FISH_MOVE_DOWN_LEFT = 6,
  FISH_MOVE_DOWN_RIGHT = 7,
  FISH_MOVE_ZOOM_IN = 8,
  FISH_MOVE_ZOOM_OUT = 9,
  FISH_MOVE_AUTO_SCAN = 10,
};

// Picture kind of a snapshot request; the correction only records it.
typedef int32_t qvFISH_SNAPSHOT_E;
enum {
  FISH_SNAPSHOT_BMP = 0,
  FISH_SNAPSHOT_JPEG = 1,
  FISH_SNAPSHOT_PNG = 2,
};

// ---- records ---------------------------------------------------------------

// Lens parameters given to fishEyeInit. Only the rotation offset has an
// effect (the initial roll of wall and tilt views); the others are kept.
typedef struct {
  float af32Coef[3];      // callers pass 1.0, 1.0, 1.0
  float f32RotateOffset;  // degrees; callers pass 0.0
  int32_t s32Reserved;    // callers pass 0
} qvFISH_INTRIC_PARA_S;

// Where one view looks.
typedef struct {
  float f32Pan;   // degrees (an x offset for wall/tilt PTZ and FISHEYE views)
  float f32Tilt;  // degrees (or a y offset)
  float f32Zoom;  // 1 to 4
  uint8_t bFull;    // drawn over the whole range (a VR view: start a transition)
  uint8_t bCruise;  // the automatic cruise step turns this view
  float f32Reserved;
} qvFISH_ROAM_PARA_S;

typedef struct {
  qvFISHEYE_MODEL_E enModel;
  qvFISH_ROAM_PARA_S stRoam;
  float f32X, f32Y, f32W, f32H;  // fractions of the render range, origin bottom-left
  float f32Reserved;             // moves with the rectangle
  float f32Left, f32Right, f32Bottom, f32Top, f32Near, f32Far;  // orthographic projection
  float f32Rotate;               // base rotation about x, degrees
  uint32_t u32Reserved;
} qvFISH_VIEW_S;

// PTZ command record; the per-frame control step executes it.
typedef struct {
  int32_t enCmd;  // qvFISH_MOVE_CMD_E
  uint32_t au32Reserved[2];
  float f32K;         // zoom step
  float f32MoveStep;  // pan/tilt step, degrees per frame
  uint32_t au32Reserved2[3];
  int8_t s8CruiseView;  // 1-based cruise view, 0 none
  int8_t s8CmdView;     // 1-based view of the command, 0 no command
  uint8_t u8Busy;       // copy of the pointer controller's inertia flag
} qvFISH_MOVE_S;

// Animated transition between two views.
typedef struct {
  qvFISH_VIEW_S stFrom;
  qvFISH_VIEW_S stTo;
  float f32Step;        // progress 0 to 1
  uint8_t bModeSwitch;  // started by a combination switch
  uint8_t bActive;      // running
} qvFISHEYE_DYNAMIC_S;

typedef struct {
  char szSnapPath[256];
  qvFISH_SNAPSHOT_E enSnapType;
  uint8_t bSnapReq;
  uint8_t bPreviewCtrl;
} qvFISH_SNAP_SLOT_S;

enum { FISH_MAX_VIEWS = 9 };

// The attribute block of one combination.
typedef struct {
  qvFISHEYE_MOUNT_MODE_E enMountMode;
  qvFISHEYE_COMB_TYPE_E enCombType;
  uint8_t u8ViewNum;   // 1, 2, 4, 7 or 9
  uint8_t u8CtrlView;  // view last addressed by a PTZ, snapshot or preview event
  qvFISH_VIEW_S astView[FISH_MAX_VIEWS];  // entries past u8ViewNum are zero
  qvFISH_MOVE_S stMove;
  uint32_t u32Reserved;
  qvFISH_PROGRAM_E enRangeProgram;  // outline program on the linked view
  uint8_t bShowRange;               // outlines and selection frame are drawn
  qvFISHEYE_MODEL_E enLinkModel;    // model of the linked view; FISH_MODEL_NUM none
  uint32_t u32Reserved2;
  struct timeval tvLastCtrl;  // last pointer action
  uint8_t bHasLink;    // the combination has a linked overview view
  uint8_t u8SelView;   // selected view
  uint8_t u8LinkView;  // linked overview view; 9 none
  qvFISHEYE_DYNAMIC_S stDynamic;
  qvFISH_SNAP_SLOT_S astSnap[FISH_MAX_VIEWS];
  uint32_t au32Reserved[8];
} qvFISHEYE_ATTR_S;

// Initial-angle adjustment record (the rectangle in pixels, origin top-left).
typedef struct {
  uint8_t bInitAngle;
  float x, y, w, h;
  float f32InitRotate;  // degrees
  qvFISHEYE_MOUNT_MODE_E enInitMount;
} qvFISHEYE_INITANGLE_S;

// Picture and output descriptions of fishEyeCorrect. The correction does not
// read them: the host view has uploaded the planes into its textures.
typedef struct {
  uint32_t u32Width;
  uint32_t u32Height;
  uint8_t* apu8Plane[3];
  uint32_t au32Stride[3];
} qvIMAGE_S;

typedef struct {
  uint32_t au32Reserved[4];
} qvFISH_OUT_INFO_S;

// Part of the drawable the correction draws into, in pixels (GL convention:
// x, y of the lower-left corner).
typedef struct {
  float f32X;
  float f32Y;
  float f32W;
  float f32H;
} qvFISH_RENDER_RANGE_S;

// Render information kept from the last frame.
typedef struct {
  int32_t s32Width;
  int32_t s32Height;
  int32_t s32X;
  int32_t s32Y;
  int32_t as32Reserved[4];
} qvEGL_INFO_S;

// One control request of a fisheye window (pointer, PTZ or other event),
// built by the device wrapper; width, height and channel are written back.
typedef struct QVFishControlRequest {
  int32_t s32View;    // view a snapshot is for
  int32_t s32Type;    // 0 PTZ, 1 pointer, 2 other event
  int32_t s32Width;   // written back: render range of the last frame
  int32_t s32Height;
  int32_t s32Code;    // pointer: 0 move, 1 wheel, 2 left down, 3 left up, 4 left double
                      // click, 5 right double click; PTZ: qvFISH_MOVE_CMD_E;
                      // other: 0 snapshot, 1 preview control, 2 channel select
  float f32X;         // pointer x, fraction of the width (above 1 taken as 1); PTZ: speed
  union {
    float f32Y;              // pointer y from the top; PTZ: zoom step (+1, -1 or 0)
    int32_t s32SnapType;     // snapshot: qvFISH_SNAPSHOT_E
  };
  char szData[256];   // wheel: float factor first; PTZ: start flag first; snapshot: path
  uint8_t u8Chn;      // written back: the view under the pointer (channel select)
} _FISH_CONTROL_REQ_S_;

// Request kinds and event codes of _FISH_CONTROL_REQ_S_.
enum {
  FISH_REQ_PTZ = 0,
  FISH_REQ_POINTER = 1,
  FISH_REQ_EVENT = 2,
};
enum {
  FISH_POINTER_MOVE = 0,
  FISH_POINTER_WHEEL = 1,
  FISH_POINTER_LEFT_DOWN = 2,
  FISH_POINTER_LEFT_UP = 3,
  FISH_POINTER_LEFT_DOUBLE_CLICK = 4,
  FISH_POINTER_RIGHT_DOUBLE_CLICK = 5,
};
enum {
  FISH_EVENT_SNAPSHOT = 0,
  FISH_EVENT_PREVIEW_CONTROL = 1,
  FISH_EVENT_CHANNEL_SELECT = 2,
};

#ifdef __cplusplus
}  // extern "C"
#endif

// ---- functions -------------------------------------------------------------
// Declared with C++ linkage: fishEyeUIControl and ChnSelectEvent take
// references.

// A new instance (combination 41, no GL objects); null when out of memory.
void* fishEyeCreate();
// Destroys the instance (its GL objects in the current context) and clears
// the handle.
void fishEyeRealese(void** handle);
// Keeps the lens parameters, sets the combination and builds the programs
// and meshes in the current GL context. Once per instance, before drawing.
bool fishEyeInit(void* handle, qvFISH_INTRIC_PARA_S* para, qvFISHEYE_COMB_TYPE_E type);
// Clears the pointer inertia and switches the combination.
bool fishEyeSetMode(void* handle, qvFISHEYE_COMB_TYPE_E type);
// Copy of the current combination's attribute block.
bool fishEyeGetParam(void* handle, qvFISHEYE_ATTR_S* attr);
// Clamps the block in place and commits it; false when it is not a block of
// the current combination.
bool fishEyeSetParam(void* handle, qvFISHEYE_ATTR_S* attr);
// Draws one frame of the current combination into the range.
bool fishEyeCorrect(void* handle, qvIMAGE_S* image, qvFISH_OUT_INFO_S* out, qvFISH_RENDER_RANGE_S* range);
// One pointer, PTZ or other request.
bool fishEyeUIControl(void* handle, _FISH_CONTROL_REQ_S_& request);
// Number of views of a combination (0 outside 0-40).
int fishEyeGetChn(qvFISHEYE_COMB_TYPE_E type);
bool fishGetImage(void* handle, qvIMAGE_S* image);
// chn := the view under the pointer.
bool ChnSelectEvent(void* handle, uint8_t& chn);
// Records a snapshot request for a view (path: at most 256 bytes).
bool SnapShotEvent(void* handle, int view, const char* path, qvFISH_SNAPSHOT_E kind);
// Toggles the preview-control flag of the view last addressed.
bool PreivewControlEvent(void* handle);
bool fishSetInitAngle(void* handle, qvFISHEYE_INITANGLE_S* angle);
bool fishGetInitAngle(void* handle, qvFISHEYE_INITANGLE_S* angle);
