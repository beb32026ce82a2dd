// The rules an attribute block obeys, as plain functions on a block: the
// clamping of every view when a block is committed, the per-frame step of a
// cruising view and of a running PTZ command, and the per-frame advance of a
// transition. No locks and no GL here; CFishCorrect applies them under its
// mutex.
#pragma once

#include <functional>

#include "sdk/play/fisheye/QVFishEye.h"

// Wall and tilt mounts share their PTZ circle, cruise swing and initial angle.
bool FishWallLike(qvFISHEYE_MOUNT_MODE_E mount);

// Clamps every view of a block by its model and the mount (zoom 1 to 4, tilt
// limits, the radius-55 circle of wall and tilt PTZ views, ...). A VR view
// with bFull set starts its transition here. rangeWidth and rangeHeight
// (pixels of the last frame) bound the offset of a zoomed FISHEYE view.
void FishClampBlock(qvFISHEYE_ATTR_S& attr, int rangeWidth, int rangeHeight);

// The per-frame control step: turns the cruise view, then executes the PTZ
// command of stMove. commit is called where the block is committed (it
// clamps and stores). inertia: the pointer controller's glide is running.
// secondsSinceSwitch: time since the last combination switch (or pointer
// action), which keeps a just-addressed view out of the cruise for a second.
// True when the block was committed at least once.
bool FishControlStep(qvFISHEYE_ATTR_S& attr, bool inertia, double secondsSinceSwitch,
                     const std::function<void(qvFISHEYE_ATTR_S&)>& commit);

// Transition bookkeeping of one drawn view k: a running transition moves on
// by 0.02 (and ends once past 1.0, leaving view 0 at its target); otherwise
// the transition record follows view k.
void FishAdvanceTransition(qvFISHEYE_ATTR_S& attr, int k);

// Whether every number of the views, the transition and the command record
// is finite (a NaN or infinity would stay in a view for good).
bool FishBlockNumbersFinite(const qvFISHEYE_ATTR_S& attr);

// Linear blend (1 - t) a + t b of the fields a transition animates.
float FishLerp(float a, float b, float t);
