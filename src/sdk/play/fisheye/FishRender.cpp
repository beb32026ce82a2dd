/*
 * Owns the GL objects of one correction and draws its frames. QV_GL_Build compiles the programs
 * and records their locations; it zeroes the whole record, so the mesh buffers have to be uploaded
 * after it and before a draw. A frame is one of three passes, dewarp, flip or source, and each
 * starts with BeginPass, then binds textures and mesh, uploads its uniforms and draws. The dewarp
 * pass also advances the view transition and draws the selection frame and outlines over the
 * views. QV_GL_Release ends the cycle.
 */
#include "sdk/play/fisheye/FishRender.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sdk/base/QvClock.h"
#include "sdk/play/fisheye/FishCombination.h"
#include "sdk/play/fisheye/FishLog.h"
#include "sdk/play/fisheye/FishMesh.h"
#include "sdk/play/fisheye/FishRules.h"
#include "sdk/play/fisheye/FishShaders.h"
#include "sdk/play/fisheye/FishViewMatrix.h"
#include "sdk/play/gl/GlApi.h"
#include "sdk/play/gl/GlCommon.h"

const float g_vColor[FISH_MAX_VIEWS][4] = {{1, 0, 0, 1},   {0, 1, 0, 1}, {0, 0, 1, 1},
                                           {1, 1, 0, 1},   {1, 0, 1, 1}, {0, 1, 1, 1},
                                           {1, 1, 1, 1},   {0.5f, 1, 0, 1}, {0.5f, 0, 1, 1}};

namespace {

constexpr int kMaxAttributes = 8;  // the programs use locations below this

// Names looked up in each program, by location index; null: unused.
const char* const kDewarpNames[9] = {nullptr, nullptr, nullptr, "mRotPos", "mRotText", "fVec4Para",
                                     "fCylindPara", "fMountMode", nullptr};
// A name's place in the table has to equal its FishLocation value: mRotPos stands at 2, as
// kFishLocRotPos does. Places 0 and 1 stay null because QV_GL_Build fills them with the attribute
// locations.
const char* const kRangeNames[9] = {nullptr, nullptr, "mRotPos", "vColor", "fMount", "fK", "fRangeType",
                                    nullptr, nullptr};
const char* const kQuadNames[9] = {nullptr, nullptr, "mRotPos", nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr};

const char* const* UniformNames(int program) {
  if (program == FISH_PROGRAM_DEWARP) return kDewarpNames;
  if (program >= FISH_PROGRAM_RANGE_FISHEYE && program <= FISH_PROGRAM_FRAME) return kRangeNames;
  return kQuadNames;
}

// A name the program lacks gives -1. GL ignores uniform calls on location -1, so those need no
// test, but attribute calls do.
int Loc(const qvFISH_SAHDER_S* s, int program, int index) { return s->as32Location[program][index]; }

// GL_FALSE makes GL read the values column by column, so the matrix is transposed first, on this
// function's own copy.
void UploadMatrix(int location, Matrix4f m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.Transposed()); }

// Binds the buffers of a model and points the program's two attributes at
// them; other attribute arrays are switched off so that no stale pointer is
// read.
void BindMesh(const qvFISH_SAHDER_S* s, int model, int program) {
  // The vertex buffer has to be bound before glVertexAttribPointer, which records the buffer bound
  // at that moment. The index buffer binding is kept in the bound vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, s->au32VertexBuffer[model]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->au32IndexBuffer[model]);
  const int map = Loc(s, program, kFishLocMap);
  const int postion = Loc(s, program, kFishLocPostion);
  for (int i = 0; i < kMaxAttributes; ++i)
    if (i != map && i != postion) glDisableVertexAttribArray((GLuint)i);
  const GLsizei stride = kFishFloatsPerVertex * sizeof(float);
  if (map >= 0) {
    glEnableVertexAttribArray((GLuint)map);
    glVertexAttribPointer((GLuint)map, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  }
  // Postion follows the three floats of Map, so it starts 12 bytes into each vertex: for vertex 2
  // at 2 x 24 + 12 = 60.
  if (postion >= 0) {
    glEnableVertexAttribArray((GLuint)postion);
    glVertexAttribPointer((GLuint)postion, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
  }
}

// Puts plane i on texture unit i. The sampler uniforms go to the program in use, so the caller
// selects it first. Unit 0 is active again on return.
void BindPlanes(const int samplers[3]) {
  for (int i = 0; i < 3; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, kFishPlaneTextures[i]);
    if (samplers[i] >= 0) glUniform1i(samplers[i], i);
  }
  glActiveTexture(GL_TEXTURE0);
}

// The offset counts bytes in the bound index buffer, two for each index. Sixteen bits suffice for
// the 10201 vertices of a grid.
void DrawIndices(GLenum mode, int count, size_t byteOffset) {
  glDrawElements(mode, count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(byteOffset));
}

struct Range {
  int x, y, w, h;
};

Range RangeOf(const qvEGL_INFO_S* info) { return {info->s32X, info->s32Y, info->s32Width, info->s32Height}; }

// Viewport of a view's rectangle (fractions) within the range.
void ViewViewport(const qvFISH_VIEW_S& v, const Range& r) {
  // A view with f32X 0.5 and f32W 0.5 in a range at x 10, 800 wide, gets x 410 and width 400.
  glViewport(FishToInt((double)v.f32X * r.w + r.x), FishToInt((double)v.f32Y * r.h + r.y),
             FishToInt((double)v.f32W * r.w), FishToInt((double)v.f32H * r.h));
}

void ViewOrRangeViewport(const qvFISH_VIEW_S& v, const Range& r) {
  if (v.stRoam.bFull)
    glViewport(r.x, r.y, r.w, r.h);
  else
    ViewViewport(v, r);
}

// Every pass starts on a black range with the renderer's own vertex array.
void BeginPass(const qvFISH_SAHDER_S* s, int program) {
  // glClear ignores the viewport, so the black reaches beyond the range unless a scissor is set.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // DrawOutlines may leave culling on at the end of a frame; without this the next pass would lose
  // faces.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(s->u32VertexArray);
  glUseProgram(s->au32Program[program]);
}

int FirstFullView(const qvFISHEYE_ATTR_S& b) {
  for (int k = 0; k < b.u8ViewNum && k < FISH_MAX_VIEWS; ++k)
    if (b.astView[k].stRoam.bFull) return k;
  return -1;
}

// Draws the line loop around the selected view. It runs before DrawOutlines, while the shared
// range pipeline is still in its initial state; after it, the frame would take the rotation of the
// last outlined view. The caller has checked u8SelView.
void DrawSelectionFrame(qvFISH_SAHDER_S* s, const qvFISHEYE_ATTR_S& b, Pipeline& rangePipeline, const Range& r) {
  const int program = FISH_PROGRAM_FRAME;
  const qvFISH_VIEW_S& sel = b.astView[b.u8SelView];
  glUseProgram(s->au32Program[program]);
  BindMesh(s, FISH_MODEL_FRAME, program);
  UploadMatrix(Loc(s, program, kFishLocRotPos), rangePipeline.GetWorldTrans());
  glUniform4fv(Loc(s, program, kFishLocColor), 1, g_vColor[b.u8SelView]);
  glUniform1f(Loc(s, program, kFishLocMount), 1.0f);
  glUniform1f(Loc(s, program, kFishLocK), sel.stRoam.f32Zoom);
  glUniform1f(Loc(s, program, kFishLocRangeType), 1.0f);
  ViewOrRangeViewport(sel, r);
  DrawIndices(GL_LINE_LOOP, 4, 0);
}

// Draws one outline or marker for each PTZ view, all inside the overview's rectangle. The caller
// has checked that u8LinkView is a view and that enRangeProgram is one of the range programs.
void DrawOutlines(qvFISH_SAHDER_S* s, const qvFISHEYE_ATTR_S& b, Pipeline& rangePipeline, const Range& r) {
  const int program = b.enRangeProgram;
  float mount = 1.0f;
  // Culling is wanted only on the 360 degree panorama, and there not for nine views unless the
  // mount is the ceiling, which also passes -1 as fMount.
  if (program == FISH_PROGRAM_RANGE_PANORAMA360) {
    if (b.enMountMode == FISH_MOUNT_CEILING) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      mount = -1.0f;
    } else if (b.u8ViewNum != 9) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
  }
  glUseProgram(s->au32Program[program]);
  BindMesh(s, FISH_MODEL_RANGE, program);
  ViewOrRangeViewport(b.astView[b.u8LinkView], r);
  const bool nine = b.u8ViewNum == 9;
  for (int k = 0; k < b.u8ViewNum; ++k) {
    const qvFISH_VIEW_S& v = b.astView[k];
    if (v.enModel != FISH_MODEL_PTZ) continue;
    // The rotation is rebuilt for each view and has to precede the upload, which reads it from the
    // pipeline.
    QV_FISH_ROTMATRIX_RANGE(&rangePipeline, &v.stRoam, b.enMountMode, (qvFISH_PROGRAM_E)program);
    UploadMatrix(Loc(s, program, kFishLocRotPos), rangePipeline.GetWorldTrans());
    glUniform4fv(Loc(s, program, kFishLocColor), 1, g_vColor[k]);
    glUniform1f(Loc(s, program, kFishLocMount), mount);
    glUniform1f(Loc(s, program, kFishLocK), v.stRoam.f32Zoom);
    glUniform1f(Loc(s, program, kFishLocRangeType), nine ? 1.0f : 0.0f);
    const bool selected = k == b.u8SelView;
    // The selected view gets the thicker frame; nine views get the markers.
    const size_t offset = nine ? (selected ? 14400 : 9600) : (selected ? 4800 : 0);
    // A frame is 2400 indices of two bytes, 4800 bytes. A selected outline at 4800 is thus the
    // second frame, thickness 2, and a selected marker at 14400 the fourth, thickness 8.
    DrawIndices(GL_TRIANGLES, kFishRangeFrameIndices, offset);
  }
}

}  // namespace

// Needs a current context and a record that holds no live GL objects, since their names are
// overwritten without being released.
void QV_GL_Build(qvFISH_SAHDER_S* s) {
  std::memset(s, 0, sizeof(*s));
  // Zero is a valid location, so the cleared record has to be set to -1 to mean absent.
  for (auto& block : s->as32Location)
    for (int& location : block) location = -1;
  for (int i = 0; i < 3; ++i) s->as32DewarpSampler[i] = s->as32FlipSampler[i] = -1;

  glGenVertexArrays(1, &s->u32VertexArray);
  glBindVertexArray(s->u32VertexArray);
  for (int p = 0; p < FISH_PROGRAM_NUM; ++p) {
    const unsigned vs = QV_COMMON_CreateShader(FishVertexShaderText(p), GL_VERTEX_SHADER);
    const unsigned fs = QV_COMMON_CreateShader(FishFragmentShaderText(p), GL_FRAGMENT_SHADER);
    // Program p keeps its shaders at 2p and 2p + 1: program 3 at 6 and 7.
    s->au32Shader[2 * p] = vs;
    s->au32Shader[2 * p + 1] = fs;
    const unsigned program = QV_COMMON_CreateProgram(vs, fs);
    s->au32Program[p] = program;
    s->as32Location[p][kFishLocMap] = glGetAttribLocation(program, "Map");
    s->as32Location[p][kFishLocPostion] = glGetAttribLocation(program, "Postion");
    const char* const* names = UniformNames(p);
    for (int i = 0; i < 9; ++i)
      if (names[i]) s->as32Location[p][i] = glGetUniformLocation(program, names[i]);
    for (int i : {kFishLocMap, kFishLocPostion})
      if (s->as32Location[p][i] >= 0) glEnableVertexAttribArray((GLuint)s->as32Location[p][i]);
  }
  const char* const samplers[3] = {"gSamplerY", "gSamplerU", "gSamplerV"};
  for (int i = 0; i < 3; ++i) {
    s->as32DewarpSampler[i] = glGetUniformLocation(s->au32Program[FISH_PROGRAM_DEWARP], samplers[i]);
    s->as32FlipSampler[i] = glGetUniformLocation(s->au32Program[FISH_PROGRAM_FLIP], samplers[i]);
  }
  for (int p : {FISH_PROGRAM_DEWARP, FISH_PROGRAM_FLIP}) {
    // glUniform1i writes to the program in use, so each program is selected before its samplers
    // get units 0, 1 and 2.
    glUseProgram(s->au32Program[p]);
    const int* locations = p == FISH_PROGRAM_DEWARP ? s->as32DewarpSampler : s->as32FlipSampler;
    for (int i = 0; i < 3; ++i)
      if (locations[i] >= 0) glUniform1i(locations[i], i);
  }
  glUseProgram(0);
  // The source pass reads the first of these textures; the dewarp and flip passes bind
  // kFishPlaneTextures instead.
  for (int i = 0; i < 3; ++i)
    s->au32Texture[i] = QV_COMMON_CreateTexture(GL_TEXTURE0 + i, GL_TEXTURE_2D, GL_CLAMP_TO_EDGE, GL_LINEAR);
  glActiveTexture(GL_TEXTURE0);
}

// Needs the context that owns the objects. Names are zeroed once destroyed, so that no later call
// hands a stale one to GL.
void QV_GL_Release(qvFISH_SAHDER_S* s) {
  for (int m = 0; m < FISH_MODEL_NUM; ++m) {
    QV_COMMON_DestroyBuffer(s->au32VertexBuffer[m]);
    QV_COMMON_DestroyBuffer(s->au32IndexBuffer[m]);
    s->au32VertexBuffer[m] = s->au32IndexBuffer[m] = 0;
  }
  for (unsigned& t : s->au32Texture) {
    QV_COMMON_DestroyTexture(t);
    t = 0;
  }
  for (unsigned& shader : s->au32Shader) {
    QV_COMMON_DestroyShader(shader);
    shader = 0;
  }
  for (unsigned& program : s->au32Program) {
    QV_COMMON_DestroyProgram(program);
    program = 0;
  }
  if (s->u32VertexArray) glDeleteVertexArrays(1, &s->u32VertexArray);
  s->u32VertexArray = 0;
  FishLog("GL Release End!");
}

// Draws the views first and the selection frame and outlines on top of them. It also changes the
// caller's block: bShowRange, the transition and, when a transition ends, view 0.
void QV_FISH_Render(qvFISH_SAHDER_S* s, qvEGL_INFO_S* info, qvFISHEYE_ATTR_S* attr,
                    qvFISHEYE_INITANGLE_S* initAngle, qvIMAGE_S*, qvFISH_OUT_INFO_S*) {
  qvFISHEYE_ATTR_S& b = *attr;
  const Range r = RangeOf(info);
  const int program = FISH_PROGRAM_DEWARP;
  BeginPass(s, program);

  // Outlines and the selection frame fade 11 seconds after the last action.
  const int64_t nowSeconds = (int64_t)(QvClockNowUs() / 1000000u);
  // Whole seconds are compared: an action at 100.9 counts as 100 and the flag falls at 111.0,
  // after 10.1 seconds. It stays 0 until something sets it again.
  if (nowSeconds - (int64_t)b.tvLastCtrl.tv_sec >= 11) b.bShowRange = 0;

  const int full = FirstFullView(b);
  // The initial-angle picture replaces the views. Returning here also leaves the transition where
  // it stands.
  if (initAngle->bInitAngle) {
    FISH_Render_InitAngle(s, info, initAngle);
    glFlush();
    return;
  }

  Pipeline viewPipeline;
  Pipeline rangePipeline;
  const bool doubleStrip = FishIsDoubleStrip(b.enCombType);
  const int views = std::min<int>(b.u8ViewNum, FISH_MAX_VIEWS);
  for (int k = 0; k < views; ++k) {
    // This has to come before the matrices and uniforms, because it loads stDynamic with the
    // view's two ends or moves a running transition on.
    FishAdvanceTransition(b, k);
    qvFISHEYE_DYNAMIC_S& d = b.stDynamic;
    qvFISH_ROAM_PARA_S& roam = b.astView[k].stRoam;
    Matrix4f t1;
    QV_FISH_ROTMATRIX(&viewPipeline, &t1, &roam, &d, b.enMountMode, initAngle->f32InitRotate);
    glUniform4f(Loc(s, program, kFishLocDewarpVec4Para), (float)d.stFrom.enModel, (float)d.stTo.enModel, d.f32Step,
                roam.f32Zoom);
    Matrix4f t2;
    if (doubleStrip) {
      glUniform1f(Loc(s, program, kFishLocDewarpCylindPara), 2.0f);
      // The half turn is made on a copy, so the stored pan does not change. The separate pipeline
      // keeps viewPipeline as the first call left it for the position matrix below.
      qvFISH_ROAM_PARA_S turned = roam;  // the upper strip looks the other way
      turned.f32Pan += 180;
      Pipeline scratch;
      QV_FISH_ROTMATRIX(&scratch, &t2, &turned, &d, b.enMountMode, initAngle->f32InitRotate);
    } else {
      glUniform1f(Loc(s, program, kFishLocDewarpCylindPara), 1.0f);
    }
    const bool ceilingSphere = b.enMountMode == FISH_MOUNT_CEILING && d.stFrom.enModel != FISH_MODEL_FISHEYE;
    glUniform1f(Loc(s, program, kFishLocDewarpMountMode), ceilingSphere ? 0.0f : 1.0f);
    BindPlanes(s->as32DewarpSampler);
    // All views draw the same grid; the model numbers and the step in fVec4Para tell the shader
    // how to shape it.
    BindMesh(s, FISH_MODEL_FISHEYE, program);
    UploadMatrix(Loc(s, program, kFishLocDewarpRotPos), viewPipeline.GetWVOrthoPTrans());

    if (doubleStrip) {
      // With a range 600 high, t1 fills the lower 300 rows and t2 the upper 300, as GL counts y
      // from the bottom. The strips span the range, so the view's own rectangle is not used.
      const GLsizei half = (GLsizei)(r.h * 0.5);
      UploadMatrix(Loc(s, program, kFishLocDewarpRotText), t1);
      glViewport(r.x, r.y, r.w, half);
      DrawIndices(GL_TRIANGLES, kFishGridIndices, 0);
      UploadMatrix(Loc(s, program, kFishLocDewarpRotText), t2);
      glViewport(r.x, (GLint)(r.y + r.h * 0.5), r.w, half);
      DrawIndices(GL_TRIANGLES, kFishGridIndices, 0);
      continue;
    }
    UploadMatrix(Loc(s, program, kFishLocDewarpRotText), t1);
    // Without a full view each view draws in its rectangle. Otherwise only the full one draws:
    // with full = 2, views 0 and 1 are prepared but not drawn, and the loop ends after view 2.
    if (full < 0) {
      ViewViewport(b.astView[k], r);
      DrawIndices(GL_TRIANGLES, kFishGridInnerIndices, 0);
    } else if (k == full) {
      glViewport(r.x, r.y, r.w, r.h);
      DrawIndices(GL_TRIANGLES, kFishGridInnerIndices, 0);
      break;
    }
  }

  // The bound on u8SelView protects the view and colour lookups in DrawSelectionFrame.
  const bool selectionShown = b.u8LinkView != b.u8SelView && b.u8SelView < views;
  if (selectionShown && b.bShowRange && full < 0 && (b.bHasLink || b.u8ViewNum == 4))
    DrawSelectionFrame(s, b, rangePipeline, r);
  const bool linkValid = b.u8LinkView < views && b.enRangeProgram >= FISH_PROGRAM_RANGE_FISHEYE &&
                         b.enRangeProgram <= FISH_PROGRAM_RANGE_PANORAMA180;
  // Outlines make sense only while the overview is visible, so a full view suppresses them unless
  // it is the overview itself.
  if (b.bShowRange && b.bHasLink && linkValid && (full < 0 || full == b.u8LinkView))
    DrawOutlines(s, b, rangePipeline, r);
  glFinish();
}

// Draws the whole fisheye at the initial angle into the record's rectangle. It neither clears nor
// binds the vertex array, so BeginPass has to come first, as in QV_FISH_Render.
void FISH_Render_InitAngle(qvFISH_SAHDER_S* s, qvEGL_INFO_S* info, qvFISHEYE_INITANGLE_S* angle) {
  const int program = FISH_PROGRAM_DEWARP;
  // A FISHEYE view at rest serves as both ends of a still transition. Its
  // depth range is that of every other view (near 0 and far 0 would make the
  // orthographic projection divide by zero).
  qvFISHEYE_DYNAMIC_S d{};
  d.stFrom.enModel = FISH_MODEL_FISHEYE;
  d.stFrom.stRoam.f32Zoom = 1;
  d.stFrom.f32Left = -1, d.stFrom.f32Right = 1, d.stFrom.f32Bottom = -1, d.stFrom.f32Top = 1;
  d.stFrom.f32Near = -10, d.stFrom.f32Far = 100;
  d.stFrom.f32Rotate = 180;
  d.stTo = d.stFrom;
  qvFISH_ROAM_PARA_S roam{};
  roam.f32Zoom = 1;
  Pipeline pipeline;
  Matrix4f texture;
  glUseProgram(s->au32Program[program]);
  // The order is that of QV_FISH_Render: both end models, step 0, zoom 1.
  glUniform4f(Loc(s, program, kFishLocDewarpVec4Para), 5, 5, 0, 1);
  QV_FISH_ROTMATRIX(&pipeline, &texture, &roam, &d, angle->enInitMount, angle->f32InitRotate);
  glUniform1f(Loc(s, program, kFishLocDewarpCylindPara), 1.0f);
  BindPlanes(s->as32DewarpSampler);
  BindMesh(s, FISH_MODEL_FISHEYE, program);
  UploadMatrix(Loc(s, program, kFishLocDewarpRotPos), pipeline.GetWVOrthoPTrans());
  UploadMatrix(Loc(s, program, kFishLocDewarpRotText), texture);
  // The record's rectangle has its origin at the top-left of the drawable.
  const int drawableHeight = info->s32Y + info->s32Height;
  // GL wants the lower edge from the bottom: with a drawable 600 high, y 50 and h 100 give 600 -
  // 50 - 100 = 450.
  glViewport(FishToInt(angle->x), FishToInt((double)drawableHeight - angle->y - angle->h), FishToInt(angle->w),
             FishToInt(angle->h));
  DrawIndices(GL_TRIANGLES, kFishGridInnerIndices, 0);
}

void QV_FISH_Flip(qvFISH_SAHDER_S* s, qvEGL_INFO_S* info, qvFISHEYE_ATTR_S* attr, qvIMAGE_S*, qvFISH_OUT_INFO_S*) {
  const int program = FISH_PROGRAM_FLIP;
  const Range r = RangeOf(info);
  BeginPass(s, program);
  BindPlanes(s->as32FlipSampler);
  BindMesh(s, FISH_MODEL_FLIP, program);
  FishTrace("(s32Location[0],s32Location[1]) is (%d,%d)", Loc(s, program, kFishLocMap),
            Loc(s, program, kFishLocPostion));

  Pipeline pipeline;
  // The last view of the combination holds the zoom and shift. The test keeps the index inside
  // astView; otherwise the pipeline stays as constructed.
  if (attr->u8ViewNum > 0 && attr->u8ViewNum <= FISH_MAX_VIEWS) {
    const qvFISH_ROAM_PARA_S& v = attr->astView[attr->u8ViewNum - 1].stRoam;
    pipeline.Scale(v.f32Zoom, v.f32Zoom, v.f32Zoom);
    // Pan and tilt are pixels here: a pan of 80 in a range 800 wide shifts by 0.1. Tilt changes
    // sign because GL's y grows upwards. The test avoids a division by zero.
    if (r.w > 0 && r.h > 0) pipeline.WorldPos(v.f32Pan / (float)r.w, -v.f32Tilt / (float)r.h, 0);
  }
  UploadMatrix(Loc(s, program, kFishLocRotPos), pipeline.GetWorldTrans());
  glViewport(r.x, r.y, r.w, r.h);
  DrawIndices(GL_TRIANGLES, 6, 0);
  glFinish();
}

// Shows the record's first texture without dewarping and without a matrix. Its sampler is looked
// up on each call because the location table has no place for it.
void QV_FISH_Orignal(qvFISH_SAHDER_S* s, qvEGL_INFO_S* info) {
  const int program = FISH_PROGRAM_SOURCE;
  const Range r = RangeOf(info);
  BeginPass(s, program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s->au32Texture[0]);
  const int sampler = glGetUniformLocation(s->au32Program[program], "gSampler");
  if (sampler >= 0) glUniform1i(sampler, 0);
  BindMesh(s, FISH_MODEL_SOURCE, program);
  glViewport(r.x, r.y, r.w, r.h);
  DrawIndices(GL_TRIANGLES, 6, 0);
  glFinish();
}
