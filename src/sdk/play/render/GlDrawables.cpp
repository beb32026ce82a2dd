/*
 * Draws textured or single-coloured shapes from pairs of records: the drawable says what to draw,
 * the shader holds the GL objects and remembers what was last sent to them. QvInitDrawable sets
 * the kind, QvPrepareDrawable makes the textures, and QvDrawDrawable builds whatever GL objects
 * are missing, sends changed vertices and uniforms, and issues the draw calls. The flag
 * reset_status_ marks a program whose attributes and uniforms must be set from scratch. Destroying
 * the shader's objects raises it again, so the same record can be drawn with later.
 */
#include "sdk/play/render/GlDrawables.h"

#include <cstring>

#include "sdk/base/QvLog.h"
#include "sdk/play/gl/GlApi.h"

namespace {

// Positions are already in clip space, -1 to 1, and only the transform moves them, unlike the
// other two kinds, which take fractions of the view.
const char* const kYuvVertex =
    "#version 150\nin vec2 position;\nin vec2 texcoord;\nuniform mat4 transform;\nout vec2 v_texcoord;\n"
    "void main() {\n    gl_Position = transform*vec4(position.x, position.y, 0.0, 1.0);\n"
    "    v_texcoord = texcoord;\n}\n";

// Full-range BT.601 conversion.
const char* const kYuvFragment =
    "#version 150\nprecision highp float;in vec2 v_texcoord;\nuniform lowp sampler2D s_textureY;\n"
    "uniform lowp sampler2D s_textureU;\nuniform lowp sampler2D s_textureV;\nout vec4 fragColor;\n"
    "void main() {\n    float y, u, v, r, g, b;\n    y = texture(s_textureY, v_texcoord).r;\n"
    "    u = texture(s_textureU, v_texcoord).r;\n    v = texture(s_textureV, v_texcoord).r;\n"
    "    u = u - 0.5;\n    v = v - 0.5;\n    r = y + 1.403 * v;\n    g = y - 0.344 * u - 0.714 * v;\n"
    "    b = y + 1.770 * u;\n    fragColor = vec4(r, g, b, 1.0);\n  }\n";

// Pictures, lines and rectangles come in fractions of the view, y down.
const char* const kRgbaVertex =
    "#version 150\nin vec2 position;\nin vec2 texcoord;\nout vec2 v_texcoord;\nvoid main() {\n"
    "    gl_Position = vec4(position.x*2.0f-1.0f, 1.0f-position.y*2.0, 0.0, 1.0);\n"
    "    v_texcoord = texcoord;\n}\n";

const char* const kRgbaFragment =
    "#version 150\nprecision highp float;in vec2 v_texcoord;\nuniform lowp sampler2D s_textureY;\n"
    "out vec4 fragColor;\nvoid main() {\n    fragColor = texture(s_textureY, v_texcoord);\n  }\n";

// Maps fractions with y down to clip space with y up: the point (0.25, 0.25) becomes 0.25 * 2 - 1
// = -0.5 and 1 - 0.25 * 2 = 0.5, in the upper left quarter.
const char* const kSolidVertex =
    "#version 150\nin vec2 position;\nvoid main() {\n"
    "    gl_Position = vec4(position.x*2.0f-1.0f, 1.0f-position.y*2.0, 0.0, 1.0);\n}\n";

// Here s_textureY is a vec4 holding the colour, not a sampler; ApplyProgramState looks it up under
// this name, so the two must change together.
const char* const kSolidFragment =
    "#version 150\nprecision highp float;uniform vec4 s_textureY;\nout vec4 fragColor;\nvoid main() {\n"
    "    fragColor = s_textureY;\n  }\n";

GLuint CompileShader(GLenum type, const char* text) {
  const GLuint shader = glCreateShader(type);
  if (!shader) return 0;
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    QvLogWrite(QV_LOG_ERROR, "shader compile failed: %s", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint BuildProgram(int kind) { return QvBuildProgram(QvVertexShaderText(kind), QvFragmentShaderText(kind)); }

// Records the layout in the bound vertex array and ties it to the bound GL_ARRAY_BUFFER, so both
// must be bound before the call. The attribute is always two floats.
bool BindAttribute(GLuint program, const char* name, GLsizei stride, size_t offset) {
  const GLint location = glGetAttribLocation(program, name);
  if (location < 0) return false;
  glEnableVertexAttribArray((GLuint)location);
  glVertexAttribPointer((GLuint)location, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  return true;
}

bool SetSampler(GLuint program, const char* name, GLint unit) {
  const GLint location = glGetUniformLocation(program, name);
  if (location < 0) return false;
  // Sets the uniform of the program in use, so glUseProgram(program) must come first.
  glUniform1i(location, unit);
  return true;
}

// Attribute layout and uniforms of a freshly created or reset program.
bool ApplyProgramState(qv_texture& d, qv_shader& s) {
  const GLuint p = s.program_;
  switch (s.type_) {
    case kQvDrawableYuv:
      if (!BindAttribute(p, "position", 16, 0) || !BindAttribute(p, "texcoord", 16, 8)) return false;
      if (!SetSampler(p, "s_textureY", 0) || !SetSampler(p, "s_textureU", 1) || !SetSampler(p, "s_textureV", 2))
        return false;
      s.transform_location_ = glGetUniformLocation(p, "transform");
      if (s.transform_location_ < 0) return false;
      // A freshly linked program has all uniforms at zero, and a zero matrix would collapse the
      // picture to nothing, so the matrix is sent even when it hasn't changed.
      glUniformMatrix4fv(s.transform_location_, 1, GL_FALSE, d.transform_);
      d.transform_changed_ = false;
      return true;
    case kQvDrawableRgba:
      return BindAttribute(p, "position", 16, 0) && BindAttribute(p, "texcoord", 16, 8) &&
             SetSampler(p, "s_textureY", 0);
    case kQvDrawableSolid:
      if (!BindAttribute(p, "position", 8, 0)) return false;
      s.color_location_ = glGetUniformLocation(p, "s_textureY");
      if (s.color_location_ < 0) return false;
      // Sends the shader's remembered colour, not the drawable's. Uniform and memory then agree,
      // and the comparison in QvDrawDrawable can tell whether the drawable's colour must still be
      // sent.
      glUniform4f(s.color_location_, s.r_, s.g_, s.b_, s.a_);
      return true;
    default:
      return false;
  }
}

void UploadVertices(qv_texture& d, qv_shader& s) {
  // For this kind the shader keeps a copy of the vertices last sent and compares contents, so
  // several pictures can share one shader and a picture drawn at the same place again costs no
  // upload. The copy holds 16 floats, 64 bytes, which is one quad of four vertices; more than that
  // is cut off.
  if (d.type_ == kQvDrawableRgba) {
    const size_t bytes = sizeof(s.rgba_vertex_) < (size_t)d.point_count_ ? sizeof(s.rgba_vertex_) : (size_t)d.point_count_;
    if (s.reset_status_ || std::memcmp(s.rgba_vertex_, d.point_data_, bytes) != 0) {
      glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)bytes, d.point_data_, GL_DYNAMIC_DRAW);
      std::memcpy(s.rgba_vertex_, d.point_data_, bytes);
    }
    return;
  }
  // The changed flag sits in the drawable but the buffer in the shader. A drawable of these kinds
  // therefore needs a shader to itself, or the flag set again before each draw, or it would be
  // drawn with another's vertices.
  if (d.vertex_changed_ || s.reset_status_) {
    glBufferData(GL_ARRAY_BUFFER, d.point_count_, d.point_data_, GL_DYNAMIC_DRAW);
    d.vertex_changed_ = false;
  }
}

}  // namespace

unsigned QvBuildProgram(const char* vertexText, const char* fragmentText) {
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexText);
  const GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, fragmentText) : 0;
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      char log[1024] = {};
      glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
      QvLogWrite(QV_LOG_ERROR, "program link failed: %s", log);
      glDeleteProgram(program);
      program = 0;
    }
  }
  // An attached shader is only marked here and goes when the program is deleted, so a linked
  // program keeps working. On failure this frees whatever was compiled.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

const char* QvVertexShaderText(int kind) {
  return kind == kQvDrawableYuv ? kYuvVertex : kind == kQvDrawableRgba ? kRgbaVertex : kSolidVertex;
}

const char* QvFragmentShaderText(int kind) {
  return kind == kQvDrawableYuv ? kYuvFragment : kind == kQvDrawableRgba ? kRgbaFragment : kSolidFragment;
}

void QvInitDrawable(qv_texture& d, int kind) {
  d.type_ = kind;
  d.count_ = kind == kQvDrawableYuv ? 3 : kind == kQvDrawableRgba ? 1 : 0;
}

void QvSetFullViewQuad(qv_texture& d) {
  // Each vertex is x, y, u, v. The bottom corners (y = -1) have v = 1 and the top ones v = 0,
  // which puts the picture's first uploaded row at the top.
  static const float kQuad[16] = {-1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0, -1, 1, 0, 0};
  std::memcpy(d.point_data_, kQuad, sizeof(kQuad));
  // Counts bytes, not points: 16 floats make 64.
  d.point_count_ = (int)sizeof(kQuad);
  d.mode_ = GL_TRIANGLE_FAN;
  d.element_count_ = 4;
  d.element_loop_count_ = 1;
  d.vertex_changed_ = true;
}

void QvPrepareDrawable(qv_texture& d) {
  // Later calls return at once, so a change to enable_blend_ or count_ after the first use has no
  // effect here until QvDestroyDrawable clears init_.
  if (d.init_) return;
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DEPTH_TEST);
  if (!d.enable_blend_) glDisable(GL_BLEND);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < d.count_; ++i) {
    glGenTextures(1, &d.textures_[i]);
    glBindTexture(GL_TEXTURE_2D, d.textures_[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  d.init_ = true;
}

void QvDrawDrawable(qv_texture& d, qv_shader& s) {
  if (d.element_count_ <= 0 || d.element_loop_count_ <= 0) return;
  if (!s.vertex_array_) glGenVertexArrays(1, &s.vertex_array_);
  if (!s.vertex_buffer_) glGenBuffers(1, &s.vertex_buffer_);
  if (!s.vertex_array_ || !s.vertex_buffer_) return;
  glBindVertexArray(s.vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, s.vertex_buffer_);
  // Has to come before the program setup below, which clears reset_status_: with the flag still
  // up, a new and empty buffer gets its vertices even if the drawable reports no change.
  UploadVertices(d, s);

  if (!s.program_) {
    s.program_ = BuildProgram(s.type_);
    if (!s.program_) return;
    s.reset_status_ = true;
  }
  glUseProgram(s.program_);
  if (s.reset_status_) {
    if (!ApplyProgramState(d, s)) {
      // Dropping the program while reset_status_ stays true makes the next draw build it and try
      // the setup again.
      glDeleteProgram(s.program_);
      s.program_ = 0;
      return;
    }
    s.reset_status_ = false;
  }
  // Handles a transform changed since the program was set up; right after a setup the flag is
  // already down, because ApplyProgramState sent the matrix.
  if (d.transform_changed_ && s.type_ == kQvDrawableYuv) {
    glUniformMatrix4fv(s.transform_location_, 1, GL_FALSE, d.transform_);
    d.transform_changed_ = false;
  }
  if (s.type_ == kQvDrawableSolid) {
    // The uniform keeps its value between draws, so it is sent only when a component differs from
    // the one sent last.
    if (d.r_ != s.r_ || d.g_ != s.g_ || d.b_ != s.b_ || d.a_ != s.a_) {
      glUniform4f(s.color_location_, d.r_, d.g_, d.b_, d.a_);
      s.r_ = d.r_;
      s.g_ = d.g_;
      s.b_ = d.b_;
      s.a_ = d.a_;
    }
  } else {
    for (int i = 0; i < d.count_; ++i) {
      glActiveTexture(GL_TEXTURE0 + i);
      glBindTexture(GL_TEXTURE_2D, d.textures_[i]);
    }
    glActiveTexture(GL_TEXTURE0);
  }
  // Blending is on for this drawable's calls only and is switched off after them, so that an
  // opaque drawable that follows isn't mixed with what lies beneath it.
  if (d.enable_blend_) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // Each call takes the next run of vertices: with element_count_ 4 and three loops the runs start
  // at 0, 4 and 8. This lets separate outlines share one buffer without being joined up.
  for (int i = 0; i < d.element_loop_count_; ++i) glDrawArrays(d.mode_, i * d.element_count_, d.element_count_);
  if (d.enable_blend_) glDisable(GL_BLEND);
}

void QvDestroyDrawable(qv_texture& d) {
  for (unsigned& texture : d.textures_) {
    if (texture) glDeleteTextures(1, &texture);
    // With the names at 0 and init_ down, QvPrepareDrawable creates new textures on the next use;
    // their contents must then be uploaded again.
    texture = 0;
  }
  d.init_ = false;
  d.texture_rgba_uploaded_ = false;
}

void QvDestroyShaderObjects(qv_shader& s) {
  if (s.program_) glDeleteProgram(s.program_);
  if (s.vertex_buffer_) glDeleteBuffers(1, &s.vertex_buffer_);
  if (s.vertex_array_) glDeleteVertexArrays(1, &s.vertex_array_);
  s.program_ = s.vertex_buffer_ = s.vertex_array_ = 0;
  // The next draw then recreates the objects and sends vertices, attributes and uniforms again,
  // since none of them survive the deletion.
  s.reset_status_ = true;
}

bool QvReadPixelsTopDown(int width, int height, std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return false;
  // glReadPixels delivers the bottom row first, so the rows are copied in reverse: with a height
  // of 3, output row 0 comes from row 2 and row 2 from row 0.
  std::vector<uint8_t> bottomUp((size_t)width * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  rgba.resize(bottomUp.size());
  const size_t row = (size_t)width * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + (size_t)y * row, bottomUp.data() + (size_t)(height - 1 - y) * row, row);
  // GL keeps an error until it is asked for, so one raised by an earlier call and not yet fetched
  // also gives false, although the rows have been filled in.
  return glGetError() == GL_NO_ERROR;
}
