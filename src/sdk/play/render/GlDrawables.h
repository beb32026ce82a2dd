// The two small records the core-profile view draws with: a drawable
// (qv_texture: textures, colour, primitive, vertex data, transform) and a
// program (qv_shader: GL program, vertex array and buffer, cached uniform
// state), each of one of three kinds. Functions need the view's context
// current.
#pragma once

#include <cstdint>
#include <vector>

enum QVDrawableKind : int {
  kQvDrawableYuv = 0,    // three single-channel textures, 4x4 transform
  kQvDrawableRgba = 1,   // one RGBA texture
  kQvDrawableSolid = 2,  // no texture, a colour uniform
};

constexpr int kQvPointDataFloats = 256;

struct qv_texture {
  int type_ = kQvDrawableYuv;
  bool init_ = false;
  int count_ = 0;
  unsigned textures_[3] = {0, 0, 0};
  float r_ = 0, g_ = 0, b_ = 0, a_ = 1;
  unsigned mode_ = 0x0006;  // GL_TRIANGLE_FAN
  int element_count_ = 0;       // vertices per draw call; 0 draws nothing
  int element_loop_count_ = 0;  // draw calls
  int point_count_ = 0;         // bytes of vertex data
  float point_data_[kQvPointDataFloats] = {};
  bool vertex_changed_ = false;
  bool enable_blend_ = false;
  bool texture_rgba_uploaded_ = false;
  bool transform_changed_ = false;
  float transform_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct qv_shader {
  int type_ = kQvDrawableYuv;
  unsigned vertex_buffer_ = 0;
  unsigned vertex_array_ = 0;
  unsigned program_ = 0;
  float r_ = 0, g_ = 0, b_ = 0, a_ = 1;
  float rgba_vertex_[16] = {};
  bool reset_status_ = true;
  int transform_location_ = -1;  // kind 0
  int color_location_ = -1;      // kind 2
};

// Sets kind and texture count (3, 1, 0 by kind).
void QvInitDrawable(qv_texture& drawable, int kind);
// The full-view quad of the video and picture drawables (triangle fan).
void QvSetFullViewQuad(qv_texture& drawable);
// GL state and textures of a drawable, once, on its first use.
void QvPrepareDrawable(qv_texture& drawable);
// Draws a drawable with a program of the same kind; creates the program and
// its vertex objects on first use. A missing GL object skips the draw.
void QvDrawDrawable(qv_texture& drawable, qv_shader& shader);
void QvDestroyDrawable(qv_texture& drawable);
void QvDestroyShaderObjects(qv_shader& shader);

// Compiles and links a program from two shader texts; 0 when either fails
// (the shader objects are deleted in any case).
unsigned QvBuildProgram(const char* vertexText, const char* fragmentText);

// Shader sources by kind (GLSL 1.50).
const char* QvVertexShaderText(int kind);
const char* QvFragmentShaderText(int kind);

// Reads the current drawable (width x height) as RGBA rows, top row first;
// false on a GL error.
bool QvReadPixelsTopDown(int width, int height, std::vector<uint8_t>& rgba);
