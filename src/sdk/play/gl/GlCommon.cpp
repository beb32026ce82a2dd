/*
 * Wraps the GL calls that build shaders, programs, textures, buffers and framebuffers, plus one
 * file loader. Shader names go into the program helper, and a texture name goes into the
 * framebuffer helper. A failed compile, link or completeness check is logged and the name is still
 * returned, so the caller owns it and has to release it. The texture, buffer and framebuffer
 * helpers leave their new object bound.
 */
#include "sdk/play/gl/GlCommon.h"

#include <cstdio>
#include <cstdlib>

#include "sdk/base/QvLog.h"
#include "sdk/play/gl/GlApi.h"

unsigned char* QV_COMMON_LoadFile(const char* path, long offset, size_t length, const char* mode) {
  if (!path || !mode || offset < 0) return nullptr;
  FILE* file = std::fopen(path, mode);
  if (!file) {
    QvLogWrite(QV_LOG_ERROR, "Can not open file: %s", path);
    return nullptr;
  }
  unsigned char* block = nullptr;
  // With length 0 the size is measured: a 100-byte file read from offset 40 gives 60. An offset
  // past the end leaves length 0, which yields an empty one-byte block rather than null.
  if (length == 0) {
    if (std::fseek(file, 0, SEEK_END) == 0) {
      const long end = std::ftell(file);
      if (end >= offset) length = (size_t)(end - offset);
    }
  }
  if (std::fseek(file, offset, SEEK_SET) == 0) {
    // The extra zeroed byte terminates the data, so loaded text can be used as a C string.
    block = static_cast<unsigned char*>(std::calloc(length + 1, 1));
    if (block && std::fread(block, 1, length, file) != length) {
      std::free(block);
      block = nullptr;
    }
  }
  std::fclose(file);
  return block;
}

unsigned QV_COMMON_CreateShader(const char* source, unsigned type) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != GL_TRUE) QvLogWrite(QV_LOG_ERROR, "func = %s, line = %d, value = %d", __func__, 465, status);
  return shader;
}

unsigned QV_COMMON_CreateProgram(unsigned vertexShader, unsigned fragmentShader) {
  const GLuint program = glCreateProgram();
  // The shaders stay attached, so deleting them afterwards takes full effect only once the program
  // is gone.
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  glLinkProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status != GL_TRUE) QvLogWrite(QV_LOG_ERROR, "func = %s, line = %d, value = %d", __func__, 483, status);
  QvLogWrite(QV_LOG_DEBUG, "program_id is %d", (int)program);
  return program;
}

unsigned QV_COMMON_CreateTexture(unsigned unit, unsigned target, int wrapMode, int filter) {
  GLuint texture = 0;
  glActiveTexture(unit);
  glGenTextures(1, &texture);
  glBindTexture(target, texture);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
  // One filter serves both directions, so it has to be GL_NEAREST or GL_LINEAR; the mipmap filters
  // are not valid for magnification.
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
  return texture;
}

unsigned QV_COMMON_CreateBuffer(unsigned target, long size, const void* data) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(target, buffer);
  glBufferData(target, size, data, GL_STATIC_DRAW);
  return buffer;
}

unsigned QV_COMMON_CreateFBO(unsigned texture, unsigned textureTarget, unsigned attachment) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, textureTarget, texture, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    QvLogWrite(QV_LOG_ERROR, "func = %s, line = %d, value = %d", __func__, 527, (int)status);
  return framebuffer;
}

void QV_COMMON_DestroyShader(unsigned shader) {
  if (shader) glDeleteShader(shader);
}
void QV_COMMON_DestroyProgram(unsigned program) {
  if (program) glDeleteProgram(program);
}
void QV_COMMON_DestroyTexture(unsigned texture) {
  if (texture) glDeleteTextures(1, &texture);
}
void QV_COMMON_DestroyBuffer(unsigned buffer) {
  if (buffer) glDeleteBuffers(1, &buffer);
}
void QV_COMMON_DestroyFBO(unsigned framebuffer) {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
}
void* QV_COMMON_CreateNativeDisplay() { return nullptr; }
void QV_COMMON_DestroyNativeDisplay(void*) {}
// The block has to come from the malloc family; null is accepted.
void QV_COMMON_DestroyNativeWindow(void* window) { std::free(window); }
