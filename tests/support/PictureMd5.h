// A decoded picture's MD5, comparable with ffmpeg's framemd5 of the same
// pictures.
#pragma once

#include <string>

#include "sdk/base/QVFrameHead.h"

namespace qvtest {

// MD5 (hex) of an 8-bit 4:2:0 picture packed without padding: the Y plane,
// then U and V of (w+1)/2 x (h+1)/2 each (ffmpeg's rawvideo layout).
std::string PictureMd5(const QVDecFrame& picture);

}  // namespace qvtest
