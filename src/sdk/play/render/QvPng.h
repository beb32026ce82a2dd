// Reader of the PNG pictures that callers upload to be drawn over the video.
#pragma once

#include "sdk/base/QVFrameHead.h"

class qv_png {
 public:
  // Marks the reader ready (the player's library initialisation calls it);
  // the path is not used. 0.
  static int load_dll(const char* path);
  // 0; the reader stays ready.
  static int unload_dll();
  // Decodes a PNG held in memory into one malloc'ed block: a zeroed
  // QVDecFrame of headerSize bytes, then the pixel rows (pY, yStride
  // bytes apart), then the row table. Every colour type comes out as 8-bit
  // RGBA, so the GL upload always reads four bytes per pixel; the channel
  // byte is 1 when the PNG carried transparency (an alpha channel or a tRNS
  // chunk). Returns null (free() the result otherwise) for anything that is
  // not a readable PNG, or before load_dll.
  static QVDecFrame* read_from_memory(const char* bytes, int length, int headerSize);

  // Largest width or height accepted; an overlay becomes one GL texture.
  static constexpr unsigned kMaxSide = 8192;
};
