// The two matrices of one view: the pipeline that places the view's mesh
// (rotation, scale, orthographic projection) and the texture matrix that
// turns the fisheye sphere by the view's pan and tilt, for every model and
// mount; and the pipeline of a PTZ view's outline on the overview.
#pragma once

#include "sdk/play/fisheye/FishMath.h"
#include "sdk/play/fisheye/QVFishEye.h"

// Prepares the pipeline and the texture matrix of one view. roam is the
// view's parameters in the attribute block: a running transition overwrites
// them with the blend of its two ends, and a CYLINDER's zoom follows its
// tilt. Returns true when the view wants back faces culled (VR views on the
// ceiling and desktop, except during a combination switch).
bool FishRotMatrix(Pipeline& pipeline, Matrix4f& texture, qvFISH_ROAM_PARA_S& roam, qvFISHEYE_DYNAMIC_S& dynamic,
                   qvFISHEYE_MOUNT_MODE_E mount, float initRotate);

// FishRotMatrix, enabling back-face culling in the current GL context when
// the view wants it.
void QV_FISH_ROTMATRIX(Pipeline* pipeline, Matrix4f* texture, qvFISH_ROAM_PARA_S* roam,
                       qvFISHEYE_DYNAMIC_S* dynamic, qvFISHEYE_MOUNT_MODE_E mount, float initRotate);

// Outline pipeline of one PTZ view drawn by the given range program.
void QV_FISH_ROTMATRIX_RANGE(Pipeline* pipeline, const qvFISH_ROAM_PARA_S* roam, qvFISHEYE_MOUNT_MODE_E mount,
                             qvFISH_PROGRAM_E program);
