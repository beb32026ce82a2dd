/*
 * Turns a decoded picture into packed RGB, encodes it as PNG, JPEG or BMP in memory, and delivers
 * the bytes to a callback or a file. QvSaveDecodedPicture runs the whole path; a caller that
 * already has the RGB pixels can enter at SaveImageWithoutLock. The encoders share one contract:
 * tightly packed rows of width x 3 bytes, top row first, and a false return on failure. libpng and
 * libjpeg errors come back through longjmp, so each library's calls sit in a small function with
 * its own setjmp.
 */
#include "sdk/play/render/SaveImage.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

#include "libyuv/convert_argb.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/base/QvLog.h"
#include "sdk/play/render/BaseRender.h"

namespace {

constexpr int kJpegQuality = 90;
constexpr int64_t kMaxPixels = 1LL << 28;  // far above any camera picture

// The product is taken in 64 bits, so 100000 x 100000 gives 10000000000 and is refused instead of
// wrapping in an int.
bool SizeOk(int width, int height) {
  return width > 0 && height > 0 && (int64_t)width * height <= kMaxPixels;
}

// --- PNG ------------------------------------------------------------------

struct PngSink {
  std::vector<uint8_t>* out;
  bool failed;
};

// Appends each chunk libpng emits to the caller's vector. A failed allocation is turned into a
// libpng error, which makes EncodeRows return false.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (...) {
    sink->failed = true;
    png_error(png, "out of memory");
  }
}
void PngFlush(png_structp) {}
void PngOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngOnWarning(png_structp, png_const_charp) {}

// Kept apart from EncodePng so that the structs and the sink live in the caller's frame, which is
// still there to clean up after a jump back here.
bool EncodeRows(png_structp png, png_infop info, const uint8_t* rgb, int width, int height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);  // snapshots are taken on live threads: favour speed
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rgb + (size_t)y * width * 3));
  png_write_end(png, nullptr);
  return true;
}

bool EncodePng(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngOnError, PngOnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  PngSink sink{&out, false};
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  const bool ok = EncodeRows(png, info, rgb, width, height) && !sink.failed;
  png_destroy_write_struct(&png, &info);
  return ok;
}

// --- JPEG -----------------------------------------------------------------

struct JpegError {
  // Has to stay the first member: cinfo->err points here, and JpegOnError casts that pointer back
  // to the whole JpegError to reach jump.
  jpeg_error_mgr base;
  jmp_buf jump;
};

void JpegOnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void JpegOnMessage(j_common_ptr) {}

struct JpegJob {
  jpeg_compress_struct cinfo;
  JpegError error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

// Arms the same jump buffer again for its own frame, so an error during compression returns false
// here and EncodeJpeg still gets to destroy the compressor.
bool CompressJpeg(JpegJob& job, const uint8_t* rgb, int width, int height) {
  if (setjmp(job.error.jump)) return false;
  // With buffer null and size 0, libjpeg allocates the output itself and grows it as needed;
  // EncodeJpeg has to free it.
  jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);
  job.cinfo.image_width = (JDIMENSION)width;
  job.cinfo.image_height = (JDIMENSION)height;
  job.cinfo.input_components = 3;
  job.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&job.cinfo);
  jpeg_set_quality(&job.cinfo, kJpegQuality, TRUE);
  jpeg_start_compress(&job.cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, which is both the loop counter and the index of
  // the source row.
  while (job.cinfo.next_scanline < job.cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + (size_t)job.cinfo.next_scanline * width * 3);
    jpeg_write_scanlines(&job.cinfo, &row, 1);
  }
  jpeg_finish_compress(&job.cinfo);
  return true;
}

bool EncodeJpeg(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out) {
  JpegJob job;
  // The error manager must be in place before jpeg_create_compress, which already reports its
  // failures through it.
  job.cinfo.err = jpeg_std_error(&job.error.base);
  job.error.base.error_exit = JpegOnError;
  job.error.base.output_message = JpegOnMessage;
  // Covers jpeg_create_compress; CompressJpeg replaces this jump target with its own.
  if (setjmp(job.error.jump)) {
    jpeg_destroy_compress(&job.cinfo);
    return false;
  }
  jpeg_create_compress(&job.cinfo);
  const bool ok = CompressJpeg(job, rgb, width, height);
  jpeg_destroy_compress(&job.cinfo);
  if (ok && job.buffer) {
    try {
      out.assign(job.buffer, job.buffer + job.size);
    } catch (...) {
      std::free(job.buffer);
      return false;
    }
  }
  std::free(job.buffer);
  return ok;
}

// --- BMP ------------------------------------------------------------------

// 24-bit BMP, bottom-up rows in B, G, R order padded to 4 bytes.
bool EncodeBmp(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out) {
  // Rounds a row up to a multiple of 4: a width of 5 gives 15 bytes of pixels and a row of 16.
  const size_t rowBytes = ((size_t)width * 3 + 3) & ~(size_t)3;
  const size_t imageBytes = rowBytes * (size_t)height;
  if (imageBytes + 54 > 0xFFFFFFFFu) return false;
  try {
    // The zero fill also supplies the row padding and the header fields that are not written
    // below.
    out.assign(54 + imageBytes, 0);
  } catch (...) {
    return false;
  }
  uint8_t* h = out.data();
  h[0] = 'B';
  h[1] = 'M';
  PutLeU32(h + 2, (uint32_t)(54 + imageBytes));
  PutLeU32(h + 10, 54);
  PutLeU32(h + 14, 40);
  PutLeU32(h + 18, (uint32_t)width);
  // A positive height tells BMP readers that the bottom row comes first, which matches the copy
  // loop below.
  PutLeU32(h + 22, (uint32_t)height);
  PutLeU16(h + 26, 1);
  PutLeU16(h + 28, 24);
  PutLeU32(h + 34, (uint32_t)imageBytes);
  PutLeU32(h + 38, 2835);  // 72 dpi
  PutLeU32(h + 42, 2835);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rgb + (size_t)(height - 1 - y) * width * 3;
    uint8_t* dst = out.data() + 54 + (size_t)y * rowBytes;
    for (int x = 0; x < width; ++x) {
      dst[3 * x + 0] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x + 0];
    }
  }
  return true;
}

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "/shots.d/cam" has no extension and so ends
  // up as JPEG.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
  return ext;
}

// write may accept only part of the data, so the loop continues from where it stopped, and a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= (size_t)n;
  }
  return true;
}

}  // namespace

QVImageFormat QvImageFormatForPath(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == "png") return QVImageFormat::Png;
  if (ext == "bmp") return QVImageFormat::Bmp;
  return QVImageFormat::Jpeg;
}

bool QvPictureToRgb(const QVDecFrame& p, std::vector<uint8_t>& rgb) {
  if (!p.pY || !p.pU || !SizeOk(p.width, p.height)) return false;
  // Odd widths round up: 5 pixels need 3 chroma samples per row, or 6 bytes when U and V are
  // interleaved.
  const int chromaWidth = (p.width + 1) / 2;
  const bool semiPlanar = p.pV == nullptr;
  if (p.yStride < p.width || p.uvStride < (semiPlanar ? 2 * chromaWidth : chromaWidth)) return false;
  try {
    rgb.resize((size_t)p.width * p.height * 3);
  } catch (...) {
    return false;
  }
  // libyuv's "RAW" is R, G, B in memory (its "RGB24" is B, G, R).
  const int rc = semiPlanar ? libyuv::NV12ToRAW(p.pY, p.yStride, p.pU, p.uvStride, rgb.data(), p.width * 3,
                                                p.width, p.height)
                            : libyuv::I420ToRAW(p.pY, p.yStride, p.pU, p.uvStride, p.pV, p.uvStride, rgb.data(),
                                                p.width * 3, p.width, p.height);
  return rc == 0;
}

bool QvEncodeRgb(const uint8_t* rgb, int width, int height, QVImageFormat format, std::vector<uint8_t>& out) {
  if (!rgb || !SizeOk(width, height)) return false;
  // Needed because the PNG writer appends to out. After a failure out may hold partial data, so
  // only a true result makes it usable.
  out.clear();
  switch (format) {
    case QVImageFormat::Png:
      return EncodePng(rgb, width, height, out);
    case QVImageFormat::Jpeg:
      return EncodeJpeg(rgb, width, height, out);
    case QVImageFormat::Bmp:
      return EncodeBmp(rgb, width, height, out);
  }
  return false;
}

bool QvWriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (path.empty()) return false;
  std::string temp = path + ".XXXXXX";
  // mkstemp replaces the X's in temp with the name it created, so the later rename and unlink use
  // the real file.
  int fd = ::mkstemp(&temp[0]);
  if (fd < 0) {
    QvLogWrite(QV_LOG_ERROR, "snapshot: cannot create %s: %s", temp.c_str(), std::strerror(errno));
    return false;
  }
  // mkstemp creates the file readable by its owner alone, hence the fchmod. The fsync comes before
  // the rename so that the final name is not given to data still waiting to be written out.
  bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    QvLogWrite(QV_LOG_ERROR, "snapshot: cannot write %s: %s", path.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
  }
  return ok;
}

// Only the size is read from picture; rgb must hold width x height x 3 bytes for it. The cast of
// target depends on kind, so a kind that does not match its target would call or read the wrong
// thing.
bool CBaseRender::SaveImageWithoutLock(const QVDecFrame* picture, const QVCaptureParam& param,
                                       const unsigned char* rgb) {
  if (!picture || !rgb || !param.target || !SizeOk(picture->width, picture->height)) return false;
  const int width = picture->width;
  const int height = picture->height;
  std::vector<uint8_t> encoded;
  switch (param.kind) {
    case kQvCaptureBuffer:
    case kQvCapturePicture: {
      // Both callbacks get PNG bytes owned by the local vector, so the pointer is valid only until
      // the callback returns.
      if (!QvEncodeRgb(rgb, width, height, QVImageFormat::Png, encoded)) return false;
      if (param.kind == kQvCapturePicture)
        reinterpret_cast<qv_capture_picture_fn>(param.target)(encoded.data(), (int)encoded.size(), param.time,
                                                              param.user);
      else
        reinterpret_cast<qv_capture_buffer_fn>(param.target)(encoded.data(), (unsigned)encoded.size(), param.value,
                                                             param.user);
      return true;
    }
    case kQvCaptureFile: {
      const std::string path(static_cast<const char*>(param.target));
      if (!QvEncodeRgb(rgb, width, height, QvImageFormatForPath(path), encoded)) return false;
      return QvWriteFileAtomically(path, encoded);
    }
    default:
      return false;
  }
}

bool QvSaveDecodedPicture(const QVDecFrame* picture, const QVCaptureParam& param) {
  if (!picture) return false;
  std::vector<uint8_t> rgb;
  if (!QvPictureToRgb(*picture, rgb)) return false;
  return CBaseRender::SaveImageWithoutLock(picture, param, rgb.data());
}
