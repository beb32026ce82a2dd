// Snapshot writer shared by all renderers: turns a decoded picture (or its RGB
// conversion) into an image file or hands the encoded bytes to a callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/base/QVFrameHead.h"

enum QVCaptureKind : int {
  kQvCaptureBuffer = 1,   // target: qv_capture_buffer_fn, gets value
  kQvCapturePicture = 2,  // target: qv_capture_picture_fn, gets time
  kQvCaptureFile = 3,     // target: NUL-terminated UTF-8 path
};

// How one captured picture is delivered.
struct QVCaptureParam {
  int kind;      // QVCaptureKind
  void* target;  // callback or file path
  void* user;
  int value;      // kind 1: passed through; kind 3: not used (the extension decides)
  uint64_t time;  // kind 2: the picture's time stamp
};

typedef void (*qv_capture_buffer_fn)(unsigned char* data, unsigned length, int value, void* user);
typedef void (*qv_capture_picture_fn)(void* data, int length, uint64_t time, void* user);

enum class QVImageFormat { Png, Jpeg, Bmp };

// The format a file name asks for: ".png" PNG, ".bmp" BMP, anything else
// (".jpg", ".jpeg", no extension) JPEG. Case-insensitive.
QVImageFormat QvImageFormatForPath(const std::string& path);

// Converts a decoded I420 picture (or NV12 when pV is null) into packed RGB,
// bytes in R, G, B order, width x 3 per row, top row first.
bool QvPictureToRgb(const QVDecFrame& picture, std::vector<uint8_t>& rgb);

// Encodes packed R, G, B pixels.
bool QvEncodeRgb(const uint8_t* rgb, int width, int height, QVImageFormat format,
                 std::vector<uint8_t>& out);

// Writes bytes to path through a temporary file in the same folder that is
// renamed over the target, so a reader never sees half a picture.
bool QvWriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// The whole capture: converts the picture and delivers it (kind 3: the file
// in the format its extension names; kinds 1 and 2: PNG bytes to the
// callback). False when nothing was delivered.
bool QvSaveDecodedPicture(const QVDecFrame* picture, const QVCaptureParam& param);
