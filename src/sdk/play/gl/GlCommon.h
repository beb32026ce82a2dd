// Small GL helpers shared by the views and the fisheye rendering. Each works
// on the GL context current on the calling thread; 0 is "no object".
#pragma once

#include <cstddef>

// Reads length bytes from offset (length 0: to the end of the file) into a
// zeroed block of length + 1 bytes that the caller frees with free(); null
// when the file cannot be opened or read.
unsigned char* QV_COMMON_LoadFile(const char* path, long offset, size_t length, const char* mode);
unsigned QV_COMMON_CreateShader(const char* source, unsigned type);
unsigned QV_COMMON_CreateProgram(unsigned vertexShader, unsigned fragmentShader);
unsigned QV_COMMON_CreateTexture(unsigned unit, unsigned target, int wrapMode, int filter);
unsigned QV_COMMON_CreateBuffer(unsigned target, long size, const void* data);
unsigned QV_COMMON_CreateFBO(unsigned texture, unsigned textureTarget, unsigned attachment);
void QV_COMMON_DestroyShader(unsigned shader);
void QV_COMMON_DestroyProgram(unsigned program);
void QV_COMMON_DestroyTexture(unsigned texture);
void QV_COMMON_DestroyBuffer(unsigned buffer);
void QV_COMMON_DestroyFBO(unsigned framebuffer);
// No native display object is needed on this platform.
void* QV_COMMON_CreateNativeDisplay();
void QV_COMMON_DestroyNativeDisplay(void* display);
void QV_COMMON_DestroyNativeWindow(void* window);
