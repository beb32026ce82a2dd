// The media player SDK's C interface. A handle is the address of a play
// instance made by QVPlayCreatePlayInstance; every other call forwards to the
// instance. Results: 0 success, -1 failure or a null handle, unless a
// function says otherwise. Callbacks run on player threads, never on the
// caller's; a callback must not stop or destroy the instance that calls it.
#pragma once

#include <stdbool.h>
#include <stdint.h>

// AudioTalkConfig_t (the argument of QVPlayStartDualTalk) and the talk frame
// callback type live with the audio devices.
#include "sdk/play/audio/AudioTalkConfig.h"

#ifdef __cplusplus
extern "C" {
#endif

// Drawing colour of the drawing functions, each component 0..1.
struct qv_color {
  float r;
  float g;
  float b;
};

// Drawing rectangle (or line from (left, top) to (right, bottom)); fractions
// 0..1 of the view, y growing downwards.
struct qv_rect {
  float left;
  float top;
  float right;
  float bottom;
};

// Records of the renderer and fisheye interfaces, passed by pointer. Callers
// know the on-screen text and the fisheye request by their interface names.
struct QVOsdInfo;
struct QVFishControlRequest;
typedef struct QVOsdInfo __osd_info_t;
typedef struct QVFishControlRequest _FISH_CONTROL_REQ_S_;

// Instance kinds of QVPlayCreatePlayInstance.
enum QVPlayInstanceKind {
  QVPLAY_KIND_LOCAL_FILE = 0,      // local record files, file conversion
  QVPLAY_KIND_NET_FILE = 1,        // remote playback of device recordings
  QVPLAY_KIND_NET_STREAM = 2,      // live stream
  QVPLAY_KIND_DUAL_TALK = 3,       // two-way talk
  QVPLAY_KIND_SYNC_PLAY = 4,       // synchronised playback group
  QVPLAY_KIND_DECODE = 6,          // decoding without a window
  QVPLAY_KIND_FILE_THUMBNAIL = 7,  // pictures of local files for thumbnails
};

// Codes of the message callback.
enum QVPlayMessageCode {
  QVPLAY_MSG_QUEUE_LOW = 1,          // the frame queue drained: send frames again
  QVPLAY_MSG_STREAM_END = 11,        // the end marker reached the decoder
  QVPLAY_MSG_LACK_RESOURCE = 21,     // a decoder could not be made or memory ran out
  QVPLAY_MSG_RECORD_OPEN_FAIL = 31,  // a new record file could not be opened
  QVPLAY_MSG_RECORD_WRITE_FAIL = 32, // writing a frame to the record file failed
  QVPLAY_MSG_LEFT_SYNC = 33,         // the instance left its synchronised time line
  QVPLAY_MSG_FISHEYE_ON = 34,        // fisheye pictures began
  QVPLAY_MSG_FISHEYE_OFF = 35,       // plain pictures began after fisheye ones
  // A switch asked for by QVPlaySwitchRecordFile took place at a key frame:
  // the file it replaced is complete (closed) when this is sent.
  QVPLAY_MSG_RECORD_SWITCHED = 36,
};

// Play modes of QVPlaySetPlayMode.
enum QVPlayMode {
  QVPLAY_MODE_NORMAL = 1,
  QVPLAY_MODE_FORWARD = 2,
  QVPLAY_MODE_PAUSE = 3,
  QVPLAY_MODE_SLOW2 = 4,
  QVPLAY_MODE_SLOW4 = 5,
  QVPLAY_MODE_SLOW8 = 6,
  QVPLAY_MODE_SLOW16 = 7,
  QVPLAY_MODE_FAST2 = 16,
  QVPLAY_MODE_FAST4 = 17,   // 17-20 also show key frames only
  QVPLAY_MODE_FAST8 = 18,
  QVPLAY_MODE_FAST16 = 19,
  QVPLAY_MODE_KEY_ONLY = 20,
  QVPLAY_MODE_STEP = 48,
  QVPLAY_MODE_BLACK = 49,
  QVPLAY_MODE_BACKWARD = 50,
};

typedef void (*QVPlayMessageCallback)(unsigned int code, void* user);
// A snapshot as image bytes (valid during the call).
typedef void (*QVPlayCaptureBufCallback)(unsigned char* data, unsigned int length, int format,
                                         void* user);
// Each decoded picture as image bytes with the Time of its frame (thumbnails).
typedef void (*QVPlayCapturePictureCallback)(unsigned char* data, int length, uint64_t time,
                                             void* user);
// One captured talk frame (40-byte header + payload) to send to the device;
// runs on the capture thread.
typedef AudioTalkFrameCallback QVPlayDualTalkCallback;
typedef void (*QVPlayConvertCallback)(int percent, void* user);
// Called by the legacy view after it drew a picture.
typedef void (*QVPlayDrawCallback)(void* context, unsigned int width, unsigned int height,
                                   void* user, unsigned int x, unsigned int y);
// Called by the core-profile view after each picture, with its context current.
typedef void (*QVPlaySdkwrapperDrawCallback)(void* context, void* user);
typedef void (*QVPlayBeforeRenderCallback)(void* user);

// A shown picture as a top-down 24-bit BMP (valid during the call).
typedef struct QVPlayPictureInfo {
  unsigned char* data;
  int size;
  uint64_t time;
} QVPlayPictureInfo;
typedef void (*QVPlayPictureCallback)(const QVPlayPictureInfo* picture, void* user);

typedef struct PictureCallbackParam {
  QVPlayPictureCallback callback;
  void* user;
  const unsigned char* stillPicture;  // a whole 24-bit BMP file, or null
  int stillPictureSize;
} PictureCallbackParam;

typedef struct QVPlayZoomCallbackParam {
  void* callback;
  void* user;
} QVPlayZoomCallbackParam;

typedef struct QVFILE_INFO {
  const char* filePath;
  const char* picturePath;  // may be null
  int value;                // stored, not read
  int recordAtDecoder;      // record frames when taken for decoding
} QVFILE_INFO;

typedef struct QVFILE_INFO_EX {
  const char* filePath;
  const char* picturePath;           // may be null
  int maxFileSizeMB;                 // 0: no limit
  const unsigned char* backupBlock;  // 512 bytes, or null
} QVFILE_INFO_EX;

typedef struct QVFILE_INFOEx {
  const char* filePath;
  const char* picturePath;
} QVFILE_INFOEx;

// One record file of a play list (616 bytes).
typedef struct QVPlayFileListItem {
  char path[260];
  uint32_t reserved0;
  uint64_t beginTime;  // microseconds
  uint64_t endTime;
  uint8_t reserved1[16];
  char password[320];
} QVPlayFileListItem;

// The older list entry (296 bytes).
typedef struct QVPlayOldFileListItem {
  char path[260];
  uint8_t reserved[20];
  uint64_t beginTime;
  uint64_t endTime;
} QVPlayOldFileListItem;

typedef struct QVPlayNewOpenPlayFileListExParam {
  QVPlayFileListItem* items;
  uint32_t count;
  uint8_t reserved[260];
} QVPlayNewOpenPlayFileListExParam;

typedef struct QVPlayGetFileInfoParam {
  char path[256];
  uint64_t startTime;
  uint64_t endTime;
  uint32_t reserved;
  uint32_t channel;
  uint8_t creator[96];
} QVPlayGetFileInfoParam;

typedef struct QVPlayImageBuffer {
  unsigned char* argb;
  void* token;
} QVPlayImageBuffer;

typedef struct IMAGE_INFO {
  QVPlayImageBuffer* (*requestBuffer)(int width, int height, void* user);
  void (*ready)(void* token, int value, int reserved, void* user);
  int value;
  void* readyUser;
  void* requestUser;
} IMAGE_INFO;

// ---- Library and instances ---------------------------------------------------

int QVPlayInitPlayLib(int appType, int drawType, const char* path);
int QVPlayDeinitPlayLib(void);
void* QVPlayCreatePlayInstance(unsigned int kind);
int QVPlayDestroyPlayInstance(void* handle);
int QVPlaySetMaxHardwareDecodeNumber(int number);
int QVPlayGetFileInfo(QVPlayGetFileInfoParam* param);
int QVPlayClearFlag(int flags);
int QVPlayGetSDKVesion(char* buffer);  // at least 24 bytes

// ---- Play ----------------------------------------------------------------------

int QVPlaySetNetPlayBufNum(void* handle, int frames);
int QVPlaySetPlayWnd(void* handle, void* view);
int QVPlayStartPlay(void* handle);
int QVPlayStopPlay(void* handle);
int QVPlayInputNetFrame(void* handle, const void* frame, int length);
int QVPlaySetCushionRange(void* handle, signed char on, int milliseconds);
int QVPlaySetCallbackMessage(void* handle, void* messageWindow, unsigned int message, void* user);
int QVPlaySetCallbackMessageEx(void* handle, QVPlayMessageCallback callback, void* user);
int QVPlaySetCrossDayCallbackMessageEx(void* handle, QVPlayMessageCallback callback, void* user);
int QVPlaySetPlayMode(void* handle, int mode, int value);
int QVPlayGetPlayMode(void* handle);
int QVPlayGetPlayPicSize(void* handle, int* width, int* height);
uint64_t QVPlayGetCurPlayedTime(void* handle);
int QVPlaySetCurPlayedTime(void* handle, uint64_t time);
int QVPlaySetCurPlayedTimeEX(void* handle, uint64_t time);
int QVPlayGetFrameRate(void* handle, bool measured);
int QVPlayGetBitRate(void* handle, bool measured);
int QVPlayClearFrameBuffer(void* handle);
int QVPlayClearTime(void* handle);

// ---- Sound ---------------------------------------------------------------------

int QVPlayOpenSound(void* handle);
int QVPlayCloseSound(void* handle);
int QVPlaySetPlayVolume_s(void* handle, int volume);
int QVPlayGetPlayVolume_s(void* handle);
int QVPlaySetMute_s(void* handle, bool mute);
bool QVPlayGetMute_s(void* handle);

// ---- Local files -----------------------------------------------------------------

int QVPlayOpenPlayFile(void* handle, const char* path);
int QVPlayOpenPlayFileListEx(void* handle, const QVPlayOldFileListItem* items, unsigned long count);
int QVPlayNewOpenPlayFileListEx(void* handle, const QVPlayNewOpenPlayFileListExParam* param);
int QVPlayClosePlayFile(void* handle);
int QVPlayGetPlayFileTimeRange(void* handle, uint64_t* begin, uint64_t* end);
int QVPlayGetKeyFrameCount(void* handle);
// Makes a record file whose writer ended without closing it (a killed
// recording) whole on disk, so that players read it: 0 when it is whole now
// (or was already), -1 when it cannot be read or repaired. Never for a file
// that is still being written.
int QVPlayRepairRecordFile(const char* path);
int QVPlaySeekByKeyFrameIndex(void* handle, int index);
int QVPlayCreatePicbylocalFile(void* handle, const QVFILE_INFOEx* info);
int QVPlayGetPosImage(void* handle, uint64_t time, IMAGE_INFO* info);
int QVPlayConvertFileStart(void* handle, const char* source, const char* target, void* user,
                           QVPlayConvertCallback callback);
int QVPlayConvertFileStop(void* handle);
int QVPlay264ToAviStart(void* handle, const char* source, const char* target, void* user,
                        QVPlayConvertCallback callback);
int QVPlay264ToAviStop(void* handle);

// ---- Talk and synchronised playback ------------------------------------------------

int QVPlayStartDualTalk(void* handle, const AudioTalkConfig_t* config);
int QVPlayStopDualTalk(void* handle);
int QVPlayRegisterSetDualCallback(void* handle, QVPlayDualTalkCallback callback, void* user);
int QVPlayAddSyncPlayInstance(void* handle, void* member);
int QVPlayDelSyncPlayInstance(void* handle, void* member);

// ---- Recording and capture ---------------------------------------------------------

int QVPlayStartlocalrecord(void* handle, const char* path, int value, int recordAtDecoder);
int QVPlayStartlocalrecordFile(void* handle, const QVFILE_INFO* info);
int QVPlayStartlocalrecordFileEx(void* handle, const QVFILE_INFO_EX* info);
int QVPlayStoplocalrecord(void* handle, uint64_t* begin, uint64_t* end);
int QVPlaySwitchRecordFile(void* handle, const char* path, int value, int reserved);
int QVPlayCapturePicture(void* handle, const char* path);
int QVPlayCapturePictureToBuf(void* handle, QVPlayCaptureBufCallback callback, void* user, int format);
int QVPlaySetCapturePictureCallback(void* handle, int mode, QVPlayCapturePictureCallback callback,
                                    void* user);
int QVPlayRegisterPictureCallback(void* handle, const PictureCallbackParam* param);

// ---- Output: renderer, on-screen text, drawing, fisheye --------------------------------

int QVPlaySetOsdString(void* handle, int index, const __osd_info_t* osd);
int QVPlayRemoveOsdstring(void* handle, int index);
int QVPlayGetAllOsdstring(void* handle, __osd_info_t* osd, bool* used);  // 36 each
int QVPlayRegisterDrawFun(void* handle, QVPlayDrawCallback callback, void* user);
int QVPlayRegisterDrawFun_s(void* handle, QVPlayDrawCallback callback, void* user, void* reserved);
int QVPlayAdjustViewArea(void* handle, int left, int right, int top, int bottom);
void QVPlayRenderActualProportion(void* handle, int on);
int QVPlayRegisterBeforeRenderCallback(void* handle, QVPlayBeforeRenderCallback callback, void* user);
int QVPlayRegisterSdkwrapperDrawCallback(void* handle, QVPlaySdkwrapperDrawCallback callback,
                                         void* user);
void QVPlaySetZoomCallback(void* handle, const QVPlayZoomCallbackParam* param);
int QVPlayWindowInZoomStatus(void* handle);
int QVPlayUploadPictureFromMemory(void* handle, const char* data, int length);
int QVPlayDeletePicture(void* handle, int picture);
int QVPlaySetColor(void* handle, const struct qv_color* color);
int QVPlayDrawLine(void* handle, const struct qv_rect* rect, int count);
int QVPlayDrawRect(void* handle, const struct qv_rect* rect, int count);
int QVPlayDrawSolidRect(void* handle, const struct qv_rect* rect, int count, float alpha);
int QVPlayDrawHollowCircle(void* handle, const struct qv_rect* rect, int count);
int QVPlayDrawText(void* handle, const char* text, const struct qv_rect* rect);
int QVPlayDrawPicture(void* handle, int picture, const struct qv_rect* rect, float alpha);
// What the sdkwrapper draw callback draws has changed. From the first call
// on, the callback runs only with the picture after such a call; the
// renderer draws the operations it made last over the pictures in between,
// so a picture without a change is shown as without a callback. 0; -1 for
// a null handle or an instance without a window renderer.
int QVPlayDrawingChanged(void* handle);
int QVPlayFishSetMode(void* handle, int mode);  // qvFISHEYE_COMB_TYPE_E, 41 = off
int QVPlayFishControl(void* handle, _FISH_CONTROL_REQ_S_* request);

// ---- Entry points kept for old callers: they do nothing ------------------------------

int QVPlayDelPlayWnd(void* handle);                        // -1
int QVPlayRefreshImage(void* handle);                      // -1
int QVPlayHardwareStretch(void* handle, int on);           // -1
int QVPlaySetPlayVolume(int volume);                       // -1: use QVPlaySetPlayVolume_s
int QVPlayGetPlayVolume(void);                             // -1
int QVPlaySetMute(bool mute);                              // -1
int QVPlaySetPlayVolume_bysoft(void* handle, int volume);  // -1
int QVPlayRegisterDecCallback(void* handle, void* callback, void* user);    // -1
int QVPlayImageCallback(void* handle, void* callback, void* user);          // -1
int QVPlaySetRenderEffect(void* handle, int effect);                        // -1
int QVPlayGetAudioCaptureInfo(void* handle, void* info);                    // -1
int QVPlaySetHardWareDecode(void* handle, int on);                          // -1
int QVPlayFishGetChnNums(void* handle);                                     // -1
int QVPlayGetMute(void);                                                    // 0
int QVShowWaterMark(void* handle, int on);                                  // 0
int QVPlayRePaint(void* handle);                                            // 0
int QVPlayNSynchroRePaint(void* handle);                                    // 1
void QVUseWaterMarkDecorder(bool on);
void QVPlaySetRenderStatus(void* handle, int status);

// Unsupported entry points: each returns -1.
int QVPlaySetPlayPicSize(void* handle, int width, int height);
int QVPlayGetNetPlayBufNum(void* handle);
int QVPlayGetPlayWnd(void* handle);
int QVPlayOpenPlayFileList(void* handle, const char* const* paths, int count);
int QVPlayGetImageiBpp(void* handle);
int QVPlayGetTotalFrames(void* handle);
int QVPlaySetMicPlayVolume(void* handle, int volume);
int QVPlayGetMicPlayVolume(void* handle);
int QVPlaySetMicMute(void* handle, bool mute);
int QVPlayGetMicMute(void* handle);
int QVPlayCapturePictureBuf(void* handle, unsigned char* buffer, int size);
int QVPlayCapturePictureCallUser(void* handle, void* callback, void* user);
int QVPlayGetLastError(void* handle);
int QVPlayGetCurrentFrameNo(void* handle);
int QVPlayGetListFrameNum(void* handle);

#ifdef __cplusplus
}
#endif
