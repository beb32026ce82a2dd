// Drawing of one frame of a fisheye correction with OpenGL 3.2 core: the
// dewarping pass (every view of the combination into its rectangle, the
// frame of the selected view, the outlines of the PTZ views on the
// overview), the flip pass of the flat-picture combinations, the
// initial-angle pass and the source pass. The picture is not passed in: the
// host view has uploaded the Y, U and V planes into the texture objects
// named 1, 2 and 3 of the current context (the first three it created).
// Everything here runs on the host's drawing thread with its context
// current.
#pragma once

#include "sdk/play/fisheye/FishMath.h"
#include "sdk/play/fisheye/QVFishEye.h"

// Texture names of the host's Y, U and V planes.
constexpr unsigned kFishPlaneTextures[3] = {1, 2, 3};

// Index of each location in a program's block of nine.
enum FishLocation {
  kFishLocMap = 0,
  kFishLocPostion = 1,
  // program 0
  kFishLocDewarpRotPos = 3,
  kFishLocDewarpRotText = 4,
  kFishLocDewarpVec4Para = 5,
  kFishLocDewarpCylindPara = 6,
  kFishLocDewarpMountMode = 7,
  // programs 1 to 6
  kFishLocRotPos = 2,
  // programs 1 to 4
  kFishLocColor = 3,
  kFishLocMount = 4,
  kFishLocK = 5,
  kFishLocRangeType = 6,
};

// GL objects of one correction instance.
struct qvFISH_SAHDER_S {
  unsigned au32Program[FISH_PROGRAM_NUM];
  int as32Location[FISH_PROGRAM_NUM][9];
  int as32DewarpSampler[3];  // gSamplerY, U, V of program 0
  int as32FlipSampler[3];    // the same in program 5
  unsigned au32Texture[3];   // created at build on units 0, 1, 2
  unsigned au32VertexBuffer[FISH_MODEL_NUM];
  unsigned au32IndexBuffer[FISH_MODEL_NUM];
  unsigned au32Shader[2 * FISH_PROGRAM_NUM];  // vertex and fragment shader of each program
  unsigned u32VertexArray;  // a core context draws only with a bound vertex array
};

// Colours of the views' outlines and selection frames, by view index.
extern const float g_vColor[FISH_MAX_VIEWS][4];

void QV_GL_Build(qvFISH_SAHDER_S* shader);
void QV_GL_Release(qvFISH_SAHDER_S* shader);

void QV_FISH_Render(qvFISH_SAHDER_S* shader, qvEGL_INFO_S* info, qvFISHEYE_ATTR_S* attr,
                    qvFISHEYE_INITANGLE_S* initAngle, qvIMAGE_S* image, qvFISH_OUT_INFO_S* out);
void FISH_Render_InitAngle(qvFISH_SAHDER_S* shader, qvEGL_INFO_S* info, qvFISHEYE_INITANGLE_S* initAngle);
void QV_FISH_Flip(qvFISH_SAHDER_S* shader, qvEGL_INFO_S* info, qvFISHEYE_ATTR_S* attr, qvIMAGE_S* image,
                  qvFISH_OUT_INFO_S* out);
void QV_FISH_Orignal(qvFISH_SAHDER_S* shader, qvEGL_INFO_S* info);
