// The QVPlay C interface: creation by kind, forwarding to the instance's
// operations, and the process-wide settings.
#include "sdk/play/QVPlay.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "sdk/base/SysMMTimerMngr.h"
#include "sdk/play/DecodePlay.h"
#include "sdk/play/DualTalk.h"
#include "sdk/play/LocalFilePlay.h"
#include "sdk/play/LocalFileThumbnail.h"
#include "sdk/play/NetFilePlay.h"
#include "sdk/play/record/RecordFileFactory.h"
#include "sdk/play/NetStreamPlay.h"
#include "sdk/play/PlayLib.h"
#include "sdk/play/SyncPlay.h"
#include "sdk/play/decoder/FFmpegDecoder.h"
#include "sdk/play/decoder/Hisi265Decoder.h"
#include "sdk/play/render/QvPng.h"

namespace {

// The player's log file; nothing opens one, deinitialisation closes it.
FILE* gQVPlayLogFile = nullptr;

// The cast checks nothing: the handle has to be a pointer that QVPlayCreatePlayInstance returned
// and that has not been destroyed yet. Null stays null, so callers test for it separately.
CPlayInstance* Instance(void* handle) { return static_cast<CPlayInstance*>(handle); }

constexpr char kSdkVersion[] = "1.UV_VERSION_MINOR.2.48";
// The text has 23 characters and QVPlayGetSDKVesion copies the terminator too, so 24 bytes is what
// callers must provide. A version text of another length stops the build here instead of writing
// past their buffers.
static_assert(sizeof(kSdkVersion) == 24, "version text with its terminator is 24 bytes");

}  // namespace

// Forms the whole rest of a function body, since both paths return. The call is pasted behind the
// arrow, so its arguments are evaluated only for a handle that is not null. The do-while makes it
// one statement that ends with the caller's semicolon. Functions whose failure value is not -1
// write the null check out themselves.
#define QV_FORWARD(handle, call) \
  do {                           \
    if ((handle) == nullptr) return -1; \
    return Instance(handle)->call;      \
  } while (0)

extern "C" {

// ---- library and instances ----

int QVPlayInitPlayLib(int appType, int drawType, const char* path) {
  // Settings are stored first, then the same path goes to all three loaders. None of their
  // outcomes is looked at here, so the 0 returned says nothing about which libraries were found.
  g_AppType = appType;
  CNetStreamPlay::s_nDrawType = drawType;
  CHisi265Decoder::SetApplicationType(appType);
  CFFmpegDecoder::LoadDll(path);
  CHisi265Decoder::LoadDll(path);
  qv_png::load_dll(path);
  return 0;
}

// Undoes the three loads of QVPlayInitPlayLib and then destroys the shared timer manager. The
// settings stored at initialisation, such as g_AppType, keep their values.
int QVPlayDeinitPlayLib(void) {
  CFFmpegDecoder::UnLoadDll();
  CHisi265Decoder::UnLoadDll();
  qv_png::unload_dll();
  Singleton<CSysMMTimerMngr>::destroy();
  if (gQVPlayLogFile != nullptr) {
    std::fclose(gQVPlayLogFile);
    // Clearing the pointer lets a second deinitialisation skip the close; closing the same FILE
    // twice is undefined behaviour.
    gQVPlayLogFile = nullptr;
  }
  return 0;
}

// Null means either an unknown kind or no memory for the object, because the nothrow form of new
// returns null instead of throwing. The caller owns the result and ends it with
// QVPlayDestroyPlayInstance.
void* QVPlayCreatePlayInstance(unsigned int kind) {
  CPlayInstance* instance = nullptr;
  switch (kind) {
    case QVPLAY_KIND_LOCAL_FILE: instance = new (std::nothrow) CLocalFilePlay(); break;
    case QVPLAY_KIND_NET_FILE: instance = new (std::nothrow) CNetFilePlay(); break;
    case QVPLAY_KIND_NET_STREAM: instance = new (std::nothrow) CNetStreamPlay(); break;
    case QVPLAY_KIND_DUAL_TALK: instance = new (std::nothrow) CDualTalk(); break;
    case QVPLAY_KIND_SYNC_PLAY: instance = new (std::nothrow) CSyncPlay(); break;
    case QVPLAY_KIND_DECODE: instance = new (std::nothrow) CDecodePlay(); break;
    case QVPLAY_KIND_FILE_THUMBNAIL: instance = new (std::nothrow) CLocalFileThumbnail(); break;
    default: return nullptr;
  }
  // The pointer becomes void* from CPlayInstance*, not from the derived type. Instance() casts
  // back to that same base, so the address stays right even for a kind whose base does not sit at
  // its start.
  return instance;
}

// Deleting null does nothing, so a null handle gives 0 here, unlike the -1 of the forwarding
// functions. The virtual destructor picks the right kind, and the handle must not be used
// afterwards.
int QVPlayDestroyPlayInstance(void* handle) {
  delete Instance(handle);
  return 0;
}

// Takes no handle because the limit is held by the decoder class and not by an instance.
int QVPlaySetMaxHardwareDecodeNumber(int number) {
  CFFmpegDecoder::SetMaxHardwareDecodeNumber(number);
  return 0;
}

// Works without an instance; param is passed on unchecked, null included.
int QVPlayGetFileInfo(QVPlayGetFileInfoParam* param) { return CLocalFilePlay::GetFileInfo(param); }

// Bit 0 decides about the clearing, while the report is rearmed whatever the flags are: 0 or 2
// just rearms, 1 or 3 does both.
int QVPlayClearFlag(int flags) {
  if ((flags & 1) != 0) CNetStreamPlay::ClearLackResource();
  CNetStreamPlay::RearmLackResourceReport();
  return 0;
}

int QVPlayGetSDKVesion(char* buffer) {
  // The buffer's size cannot be checked here, only its presence.
  if (buffer == nullptr) return -1;
  std::memcpy(buffer, kSdkVersion, sizeof(kSdkVersion));
  return 0;
}

// ---- play ----

int QVPlaySetNetPlayBufNum(void* h, int frames) { QV_FORWARD(h, SetNetPlayBufNum(frames)); }
int QVPlaySetPlayWnd(void* h, void* view) { QV_FORWARD(h, SetPlayWnd(view)); }
int QVPlayStartPlay(void* h) { QV_FORWARD(h, StartPlay()); }
int QVPlayStopPlay(void* h) { QV_FORWARD(h, StopPlay()); }
int QVPlayInputNetFrame(void* h, const void* frame, int length) { QV_FORWARD(h, InputNetFrame(frame, length)); }
int QVPlaySetCushionRange(void* h, signed char on, int ms) { QV_FORWARD(h, SetCushionRange(on, ms)); }
int QVPlaySetCallbackMessage(void* h, void* window, unsigned int message, void* user) {
  QV_FORWARD(h, SetCallbackMessage(window, message, user));
}
int QVPlaySetCallbackMessageEx(void* h, QVPlayMessageCallback callback, void* user) {
  QV_FORWARD(h, SetCallbackMessageEx(callback, user));
}
int QVPlaySetCrossDayCallbackMessageEx(void* h, QVPlayMessageCallback callback, void* user) {
  QV_FORWARD(h, SetCrossDayCallbackMessageEx(callback, user));
}
int QVPlaySetPlayMode(void* h, int mode, int value) { QV_FORWARD(h, SetPlayMode(mode, value)); }
int QVPlayGetPlayMode(void* h) { QV_FORWARD(h, GetPlayMode()); }
int QVPlayGetPlayPicSize(void* h, int* width, int* height) { QV_FORWARD(h, GetPlayPicSize(width, height)); }
// The macro's -1 would turn into the largest 64-bit time in this return type, so null gives 0, the
// same as the base default.
uint64_t QVPlayGetCurPlayedTime(void* h) { return h == nullptr ? 0 : Instance(h)->GetCurPlayedTime(); }
int QVPlaySetCurPlayedTime(void* h, uint64_t time) { QV_FORWARD(h, SetCurPlayedTime(time)); }
int QVPlaySetCurPlayedTimeEX(void* h, uint64_t time) { QV_FORWARD(h, SetCurPlayedTimeEx(time)); }
int QVPlayGetFrameRate(void* h, bool measured) { QV_FORWARD(h, GetFrameRate(measured)); }
int QVPlayGetBitRate(void* h, bool measured) { QV_FORWARD(h, GetBitRate(measured)); }
int QVPlayClearFrameBuffer(void* h) { QV_FORWARD(h, ClearFrameBuffer()); }
int QVPlayClearTime(void* h) { QV_FORWARD(h, ClearTime()); }

// ---- sound ----

int QVPlayOpenSound(void* h) { QV_FORWARD(h, OpenSound()); }
int QVPlayCloseSound(void* h) { QV_FORWARD(h, CloseSound()); }
int QVPlaySetPlayVolume_s(void* h, int volume) { QV_FORWARD(h, SetPlayVolume_s(volume)); }
int QVPlayGetPlayVolume_s(void* h) { QV_FORWARD(h, GetPlayVolume_s()); }
int QVPlaySetMute_s(void* h, bool mute) { QV_FORWARD(h, SetMute_s(mute)); }
// The instance answers 1, 0 or -1 for not supported. Comparing with 1 keeps -1 from converting to
// true, so a kind without sound, like a null handle, reads as not muted.
bool QVPlayGetMute_s(void* h) { return h != nullptr && Instance(h)->GetMute_s() == 1; }

// ---- local files ----

int QVPlayOpenPlayFile(void* h, const char* path) { QV_FORWARD(h, OpenPlayFile(path, nullptr)); }
int QVPlayOpenPlayFileListEx(void* h, const QVPlayOldFileListItem* items, unsigned long count) {
  QV_FORWARD(h, OpenPlayFileList(items, count));
}
int QVPlayNewOpenPlayFileListEx(void* h, const QVPlayNewOpenPlayFileListExParam* param) {
  QV_FORWARD(h, OpenPlayFileList(param));
}
int QVPlayClosePlayFile(void* h) { QV_FORWARD(h, ClosePlayFile()); }
int QVPlayRepairRecordFile(const char* path) {
  // The tests run left to right, so a null path is not dereferenced and an empty one does not
  // reach RepairRecordFile. Any result other than 0 from the repair becomes -1.
  return path != nullptr && *path != '\0' && RepairRecordFile(path) == 0 ? 0 : -1;
}
int QVPlayGetPlayFileTimeRange(void* h, uint64_t* begin, uint64_t* end) {
  if (h == nullptr) return -1;
  // The operation writes into locals because it takes references while begin and end may each be
  // null. They are copied out even when the call fails: a kind without files gives -1 and two
  // zeros. With a null handle the caller's variables stay untouched.
  uint64_t b = 0;
  uint64_t e = 0;
  const int result = Instance(h)->GetPlayFileTimeRange(b, e);
  if (begin != nullptr) *begin = b;
  if (end != nullptr) *end = e;
  return result;
}
// Null gives 0, as the base default does, so a caller can loop over the count without checking for
// a negative value.
int QVPlayGetKeyFrameCount(void* h) { return h == nullptr ? 0 : Instance(h)->GetKeyFrameCount(); }
int QVPlaySeekByKeyFrameIndex(void* h, int index) { QV_FORWARD(h, SeekByKeyFrameIndex(index)); }
int QVPlayCreatePicbylocalFile(void* h, const QVFILE_INFOEx* info) { QV_FORWARD(h, CreatePicbylocalFile(info)); }
// No picture path can be given through this entry point; the null tells the instance that info is
// the only output.
int QVPlayGetPosImage(void* h, uint64_t time, IMAGE_INFO* info) { QV_FORWARD(h, GetPosImage(time, nullptr, info)); }
int QVPlayConvertFileStart(void* h, const char* source, const char* target, void* user,
                           QVPlayConvertCallback callback) {
  QV_FORWARD(h, PlayConvertFileStart(source, target, user, callback));
}
int QVPlayConvertFileStop(void* h) { QV_FORWARD(h, PlayConvertFileStop()); }
// Another name for QVPlayConvertFileStart: both reach the same operation, so the two names share
// whatever conversion state the instance keeps.
int QVPlay264ToAviStart(void* h, const char* source, const char* target, void* user,
                        QVPlayConvertCallback callback) {
  QV_FORWARD(h, PlayConvertFileStart(source, target, user, callback));
}
int QVPlay264ToAviStop(void* h) { QV_FORWARD(h, PlayConvertFileStop()); }

// ---- talk and synchronised playback ----

int QVPlayStartDualTalk(void* h, const AudioTalkConfig_t* config) { QV_FORWARD(h, StartDualTalk(config)); }
int QVPlayStopDualTalk(void* h) { QV_FORWARD(h, StopDualTalk()); }
int QVPlayRegisterSetDualCallback(void* h, QVPlayDualTalkCallback callback, void* user) {
  QV_FORWARD(h, RegisterSetDualCallback(callback, user));
}
// The macro tests h alone. A null member is passed on as null, and one that is not null must be a
// live handle too, since it gets the same unchecked cast.
int QVPlayAddSyncPlayInstance(void* h, void* member) { QV_FORWARD(h, AddSyncPlayInstance(Instance(member))); }
int QVPlayDelSyncPlayInstance(void* h, void* member) { QV_FORWARD(h, DelSyncPlayInstance(Instance(member))); }

// ---- recording and capture ----

int QVPlayStartlocalrecord(void* h, const char* path, int value, int recordAtDecoder) {
  if (h == nullptr) return -1;
  // Filled by position, so the order of the fields in QVFILE_INFO matters here. The record lives
  // on this function's stack, and an override that needs it after returning has to copy it.
  QVFILE_INFO info{path, nullptr, value, recordAtDecoder};
  return Instance(h)->StartlocalrecordFile(&info);
}
int QVPlayStartlocalrecordFile(void* h, const QVFILE_INFO* info) {
  // Tested before the handle, so an override called from here can count on a record that is not
  // null.
  if (info == nullptr) return -1;
  QV_FORWARD(h, StartlocalrecordFile(info));
}
int QVPlayStartlocalrecordFileEx(void* h, const QVFILE_INFO_EX* info) {
  if (info == nullptr) return -1;
  QV_FORWARD(h, StartlocalrecordFileEx(info));
}
int QVPlayStoplocalrecord(void* h, uint64_t* begin, uint64_t* end) {
  if (h == nullptr) return -1;
  // Same pattern as QVPlayGetPlayFileTimeRange: zeros unless the operation sets them, and each
  // output is optional. A caller that does not need the recorded range can pass null for both.
  uint64_t b = 0;
  uint64_t e = 0;
  const int result = Instance(h)->StopLocalRecord(b, e);
  if (begin != nullptr) *begin = b;
  if (end != nullptr) *end = e;
  return result;
}
// The last argument is accepted and dropped, so its value has no effect.
int QVPlaySwitchRecordFile(void* h, const char* path, int value, int /*reserved*/) {
  QV_FORWARD(h, SwitchRecordFile(path, value));
}
int QVPlayCapturePicture(void* h, const char* path) { QV_FORWARD(h, CapturePicture(path)); }
int QVPlayCapturePictureToBuf(void* h, QVPlayCaptureBufCallback callback, void* user, int format) {
  QV_FORWARD(h, CapturePictureBuf(callback, user, format));
}
int QVPlaySetCapturePictureCallback(void* h, int mode, QVPlayCapturePictureCallback callback, void* user) {
  // The order changes on the way: mode comes second here but goes last into the operation. The
  // types differ enough that a plain swap of callback and mode would not compile.
  QV_FORWARD(h, SetCapturePictureCallback(callback, user, mode));
}
int QVPlayRegisterPictureCallback(void* h, const PictureCallbackParam* param) {
  QV_FORWARD(h, RegisterPictureCallback(param));
}

// ---- output ----

int QVPlaySetOsdString(void* h, int index, const QVOsdInfo* osd) { QV_FORWARD(h, SetOsdString(index, osd)); }
int QVPlayRemoveOsdstring(void* h, int index) { QV_FORWARD(h, RemoveOsdstring(index)); }
int QVPlayGetAllOsdstring(void* h, QVOsdInfo* osd, bool* used) { QV_FORWARD(h, GetAllOsdstring(osd, used)); }
int QVPlayRegisterDrawFun(void* h, QVPlayDrawCallback callback, void* user) {
  // Shares its operation with QVPlayRegisterDrawFun_s, which passes the caller's reserved pointer
  // where this one passes null.
  QV_FORWARD(h, RegisterDrawFun(callback, user, nullptr));
}
int QVPlayRegisterDrawFun_s(void* h, QVPlayDrawCallback callback, void* user, void* reserved) {
  QV_FORWARD(h, RegisterDrawFun(callback, user, reserved));
}
int QVPlayAdjustViewArea(void* h, int left, int right, int top, int bottom) {
  QV_FORWARD(h, AdjustViewArea(left, right, top, bottom));
}
void QVPlayRenderActualProportion(void* h, int on) {
  // The result is dropped, so a caller does not learn that a kind lacks the operation.
  if (h != nullptr) Instance(h)->RenderActualProportion(on);
}
int QVPlayRegisterBeforeRenderCallback(void* h, QVPlayBeforeRenderCallback callback, void* user) {
  QV_FORWARD(h, RegisterBeforeRenderCallback(callback, user));
}
int QVPlayRegisterSdkwrapperDrawCallback(void* h, QVPlaySdkwrapperDrawCallback callback, void* user) {
  QV_FORWARD(h, RegisterSdkwrapperDrawCallback(callback, user));
}
void QVPlaySetZoomCallback(void* h, const QVPlayZoomCallbackParam* param) {
  // A null param is ignored and does not reach the instance, so passing null leaves a callback set
  // earlier in place.
  if (h != nullptr && param != nullptr) Instance(h)->SetZoomCallback(param);
}
// Null answers 0 like the base default, so the result can be tested as a plain yes or no.
int QVPlayWindowInZoomStatus(void* h) { return h == nullptr ? 0 : Instance(h)->WindowInZoomStatus(); }
int QVPlayUploadPictureFromMemory(void* h, const char* data, int length) {
  QV_FORWARD(h, UploadPictureFromMemory(data, length));
}
int QVPlayDeletePicture(void* h, int picture) { QV_FORWARD(h, DeletePicture(picture)); }
int QVPlaySetColor(void* h, const qv_color* color) { QV_FORWARD(h, SetColor(color)); }
int QVPlayDrawLine(void* h, const qv_rect* rect, int count) { QV_FORWARD(h, DrawLine(rect, count)); }
int QVPlayDrawRect(void* h, const qv_rect* rect, int count) { QV_FORWARD(h, DrawRect(rect, count)); }
// Unlike the line, outline and circle calls, this one and QVPlayDrawPicture carry an alpha value
// of their own.
int QVPlayDrawSolidRect(void* h, const qv_rect* rect, int count, float alpha) {
  QV_FORWARD(h, DrawSolidRect(rect, count, alpha));
}
int QVPlayDrawHollowCircle(void* h, const qv_rect* rect, int count) { QV_FORWARD(h, DrawHollowCircle(rect, count)); }
int QVPlayDrawText(void* h, const char* text, const qv_rect* rect) { QV_FORWARD(h, DrawText(text, rect)); }
int QVPlayDrawPicture(void* h, int picture, const qv_rect* rect, float alpha) {
  QV_FORWARD(h, DrawPicture(picture, rect, alpha));
}
int QVPlayDrawingChanged(void* h) { QV_FORWARD(h, DrawingChanged()); }
int QVPlayFishSetMode(void* h, int mode) { QV_FORWARD(h, FishSetMode(mode)); }
int QVPlayFishControl(void* h, QVFishControlRequest* request) { QV_FORWARD(h, FishControl(request)); }

// ---- entry points kept for old callers ----

int QVPlayDelPlayWnd(void*) { return -1; }
// The functions from here on do nothing but return a constant. Their parameters are unnamed and
// unread, so any handle, even null, gives the same answer, and callers linked against these names
// keep working.
int QVPlayRefreshImage(void*) { return -1; }
int QVPlayHardwareStretch(void*, int) { return -1; }
// Volume is kept per instance, and there is no handle here to say which one; QVPlaySetPlayVolume_s
// takes it.
int QVPlaySetPlayVolume(int) { return -1; }
int QVPlayGetPlayVolume(void) { return -1; }
int QVPlaySetMute(bool) { return -1; }
int QVPlaySetPlayVolume_bysoft(void*, int) { return -1; }
int QVPlayRegisterDecCallback(void*, void*, void*) { return -1; }
int QVPlayImageCallback(void*, void*, void*) { return -1; }
int QVPlaySetRenderEffect(void*, int) { return -1; }
int QVPlayGetAudioCaptureInfo(void*, void*) { return -1; }
int QVPlaySetHardWareDecode(void*, int) { return -1; }
int QVPlayFishGetChnNums(void*) { return -1; }
// Answers 0 where its neighbours answer -1, so a caller testing for nonzero does not read it as
// muted.
int QVPlayGetMute(void) { return 0; }
int QVShowWaterMark(void*, int) { return 0; }
int QVPlayRePaint(void*) { return 0; }
// The one function in this group that returns 1; code comparing it with 0 would see a difference
// from QVPlayRePaint.
int QVPlayNSynchroRePaint(void*) { return 1; }
void QVUseWaterMarkDecorder(bool) {}
void QVPlaySetRenderStatus(void*, int) {}

int QVPlaySetPlayPicSize(void*, int, int) { return -1; }
int QVPlayGetNetPlayBufNum(void*) { return -1; }
int QVPlayGetPlayWnd(void*) { return -1; }
// Opens nothing; file lists go through QVPlayOpenPlayFileListEx or QVPlayNewOpenPlayFileListEx,
// whose entries are records and not bare paths.
int QVPlayOpenPlayFileList(void*, const char* const*, int) { return -1; }
int QVPlayGetImageiBpp(void*) { return -1; }
int QVPlayGetTotalFrames(void*) { return -1; }
int QVPlaySetMicPlayVolume(void*, int) { return -1; }
int QVPlayGetMicPlayVolume(void*) { return -1; }
int QVPlaySetMicMute(void*, bool) { return -1; }
// The -1 counts as true in a plain condition, so compare it with 1 to find out about muting.
int QVPlayGetMicMute(void*) { return -1; }
// The buffer is left unwritten; QVPlayCapturePictureToBuf delivers through a callback instead.
int QVPlayCapturePictureBuf(void*, unsigned char*, int) { return -1; }
int QVPlayCapturePictureCallUser(void*, void*, void*) { return -1; }
// The same -1 whatever failed before, so it tells nothing about the cause of an earlier error.
int QVPlayGetLastError(void*) { return -1; }
int QVPlayGetCurrentFrameNo(void*) { return -1; }
int QVPlayGetListFrameNum(void*) { return -1; }

}  // extern "C"
