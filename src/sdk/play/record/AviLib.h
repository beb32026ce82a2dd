// RIFF AVI 1.0 files with an idx1 index, in the manner of avilib, extended
// for record files: every chunk is followed by the frame's 40-byte header (48
// bytes for an audio pack: header, pack head, 4 zero bytes) outside the
// declared chunk size, and a "JUNK" table of video time stamps (u64 µs)
// follows idx1. Results are 0/-1 (or counts) with the reason in AVI_errno.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/play/record/RecordFileStream.h"

enum {
  AVI_ERR_NONE = 0,
  AVI_ERR_SIZELIM = 1,
  AVI_ERR_OPEN = 2,
  AVI_ERR_READ = 3,
  AVI_ERR_WRITE = 4,
  AVI_ERR_WRITE_INDEX = 5,
  AVI_ERR_CLOSE = 6,
  AVI_ERR_NOT_PERM = 7,
  AVI_ERR_NO_MEM = 8,
  AVI_ERR_NO_AVI = 9,
  AVI_ERR_NO_HDRL = 10,
  AVI_ERR_NO_MOVI = 11,
  AVI_ERR_NO_VIDS = 12,
  AVI_ERR_NO_IDX = 13,
};

// Last error of the calling thread (each recording runs on its own thread);
// an lvalue like errno.
int* AVI_errno_location();
#define AVI_errno (*AVI_errno_location())

constexpr uint32_t kAviHeaderBytes = 2048;
constexpr uint32_t kAviVideoTrailerBytes = 40;
constexpr uint32_t kAviAudioTrailerBytes = 48;
constexpr int64_t kAviMaxFileBytes = 2000000000;

struct avi_index_entry {
  char tag[4];
  uint32_t flags;
  uint32_t offset;  // chunk header, absolute
  uint32_t size;    // payload bytes
};
static_assert(sizeof(avi_index_entry) == 16);

struct avi_video_frame {
  int64_t dataOffset;     // first payload byte
  uint32_t size;          // payload bytes
  bool key;               // I, or V after the reference pass
  bool leadingReference;  // the I frame in front of a file that starts with a V frame
  int64_t refDataOffset;  // the I frame to decode first (-1 none)
  int64_t refIndex;
};

struct avi_audio_chunk {
  int64_t dataOffset;
  uint32_t size;
  int64_t streamBytes;  // audio bytes before this chunk
};

enum class AviMode { kWrite, kRead, kRepair };

struct avi_t {
  RecordFileStream file;
  AviMode mode = AviMode::kRead;
  int64_t pos = 0;  // writer: where the next chunk goes
  uint64_t firstTime = 0, lastTime = 0;  // whole seconds
  bool anyChunk = false;

  int width = 0, height = 0;
  double fps = 0;
  char compressor[5] = {};
  int bitsPerPixel = 0;
  long videoFrames = 0;

  bool hasAudio = false;
  int audioFormat = 0, audioChannels = 0, audioRate = 0, audioBits = 0, audioBlock = 0, audioBitrate = 0;
  int64_t audioBytes = 0;

  std::vector<avi_index_entry> index;
  std::vector<uint64_t> timeStamps;
  int64_t lastVideoChunkOffset = -1;
  uint32_t lastVideoChunkSize = 0;

  // Reader.
  int64_t moviStart = 0;  // first byte after "movi"
  int64_t fileSize = 0;
  std::vector<avi_video_frame> video;
  std::vector<avi_audio_chunk> audio;
  char videoTag[4] = {'0', '0', 'd', 'b'};
  char audioTag[4] = {'9', '9', 'w', 'b'};
  int64_t readPos = 0;
  int64_t pendingJump = 0;  // data offset of a V frame to continue with
  bool markNextFrame = true;
  bool beginsWithReference = false;
  long videoPos = 0;
  long audioChunkPos = 0;
  int64_t audioChunkOffset = 0;
};

// Writing.
avi_t* AVI_open_output_file(const char* path);
void AVI_set_video(avi_t* avi, int width, int height, double fps, const char* compressor, int bitsPerPixel);
void AVI_set_audio(avi_t* avi, int channels, long rate, int bits, int blockSize, long bitrate, int format);
int AVI_write_frame(avi_t* avi, const uint8_t* data, uint32_t size, bool key, const uint8_t* trailer,
                    uint32_t trailerSize);
int AVI_write_audio(avi_t* avi, const uint8_t* data, uint32_t size, const uint8_t* trailer, uint32_t trailerSize);
int AVI_dup_frame(avi_t* avi);
long AVI_bytes_remain(avi_t* avi);
// Finishes a writer (index, time stamps, final header) and frees the handle.
int AVI_close(avi_t* avi);
// Completes a file whose writer never reached AVI_close; 0 also when it already has an index.
int AVI_repair(const char* path);

// Reading.
avi_t* AVI_open_input_file(const char* path, int buildIndex);
void AVI_read_ref_frame_info(avi_t* avi);
// 1 video frame, 2 audio frame (header + pack head + data), 0 end of data;
// -1 (video) or -2 (audio) when the frame does not fit: *needed receives the
// bytes it takes and nothing is consumed; -3 on a damaged chunk.
int AVI_read_data(avi_t* avi, uint8_t* buffer, long capacity, long* needed);
void AVI_seek_by_time(avi_t* avi, uint64_t timeUs);
void AVI_get_time_range(avi_t* avi, uint64_t* startUs, uint64_t* endUs);
uint64_t AVI_get_first_frame_time(avi_t* avi);

long AVI_video_frames(avi_t* avi);
int AVI_video_width(avi_t* avi);
int AVI_video_height(avi_t* avi);
double AVI_video_frame_rate(avi_t* avi);
const char* AVI_video_compressor(avi_t* avi);
int AVI_audio_channels(avi_t* avi);
int AVI_audio_bits(avi_t* avi);
int AVI_audio_format(avi_t* avi);
long AVI_audio_rate(avi_t* avi);
long AVI_audio_bytes(avi_t* avi);
long AVI_frame_size(avi_t* avi, long frame);
int AVI_seek_start(avi_t* avi);
int AVI_set_video_position(avi_t* avi, long frame, long* frameSize);
// Payload of the next video frame by the frame table; its size, 0 past the
// end, -1 on errors (also when it exceeds capacity).
long AVI_read_frame(avi_t* avi, uint8_t* buffer, long capacity);
int AVI_set_audio_position(avi_t* avi, long byte);
int AVI_set_audio_frame(avi_t* avi, long chunk);
long AVI_read_audio(avi_t* avi, uint8_t* buffer, long bytes);

void AVI_print_error(const char* text);
const char* AVI_strerror();
