// Configuration of two-way talk capture, as the device SDK wrapper passes it
// to QVPlayStartDualTalk.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AudioTalkConfig_t {
  int sampleRate;     // Hz; the wrapper passes 8000 unless the talk request says otherwise
  int bitsPerSample;  // 16
  int encodeType;     // audio EncodeType: 36..39 G.726 at 16..40 kbit/s, anything else G.711 A-law
  int halfDuplex;     // 1 for half-duplex talk; kept, not used by the audio path
} AudioTalkConfig_t;

// Receives each encoded talk frame (40-byte frame header and payload); the
// frame is valid during the call only. The result is ignored.
typedef int (*AudioTalkFrameCallback)(int length, const char* frame, void* user);

#ifdef __cplusplus
}
#endif
