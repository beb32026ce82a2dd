/*
 * Supplies the fallback for each virtual operation of the player base class, so that a kind of
 * instance overrides just what it can do. A call from the C interface arrives through a
 * CPlayInstance pointer and lands here when the kind has no override. The bodies ignore their
 * arguments, touch no member and write to no output, so the state of the instance does not matter
 * to them. Most answer -1; the played time, the zoom status and the key frame count answer 0
 * instead.
 */
#include "sdk/play/PlayInstance.h"

namespace {
// Same value as the -1 that the C interface returns for a null handle, so its callers cannot tell
// the two cases apart.
constexpr int kNotSupported = -1;
}

// Virtual because QVPlayDestroyPlayInstance deletes through a base pointer; the derived destructor
// runs first, and this one has nothing of its own to free.
CPlayInstance::~CPlayInstance() = default;

int CPlayInstance::SetNetPlayBufNum(int) { return kNotSupported; }
int CPlayInstance::SetPlayWnd(void*) { return kNotSupported; }
int CPlayInstance::StartPlay() { return kNotSupported; }
int CPlayInstance::StopPlay() { return kNotSupported; }
int CPlayInstance::InputNetFrame(const void*, int) { return kNotSupported; }
int CPlayInstance::SetCushionRange(signed char, int) { return kNotSupported; }
int CPlayInstance::SetCallbackMessage(void*, unsigned int, void*) { return kNotSupported; }
int CPlayInstance::SetCallbackMessageEx(QVPlayMessageCallback, void*) { return kNotSupported; }
int CPlayInstance::SetCrossDayCallbackMessageEx(QVPlayMessageCallback, void*) { return kNotSupported; }
int CPlayInstance::SetPlayMode(int, int) { return kNotSupported; }
int CPlayInstance::GetPlayMode() { return kNotSupported; }
// Width and height stay as the caller left them, so they mean nothing until the result has been
// checked.
int CPlayInstance::GetPlayPicSize(int*, int*) { return kNotSupported; }
int CPlayInstance::CapturePicture(const char*) { return kNotSupported; }
int CPlayInstance::CapturePictureBuf(QVPlayCaptureBufCallback, void*, int) { return kNotSupported; }
// The return type is unsigned, so -1 would come out as the largest 64-bit time.
uint64_t CPlayInstance::GetCurPlayedTime() { return 0; }
int CPlayInstance::SetCurPlayedTime(uint64_t) { return kNotSupported; }
int CPlayInstance::SetCurPlayedTimeEx(uint64_t) { return kNotSupported; }
int CPlayInstance::OpenSound() { return kNotSupported; }
int CPlayInstance::CloseSound() { return kNotSupported; }
int CPlayInstance::SetPlayVolume_s(int) { return kNotSupported; }
// CNetStreamPlay accepts volumes from 0 to 100, so -1 cannot be mistaken for one of them.
int CPlayInstance::GetPlayVolume_s() { return kNotSupported; }
int CPlayInstance::SetMute_s(bool) { return kNotSupported; }
// QVPlayGetMute_s compares the result with 1, so this -1 reads as not muted there.
int CPlayInstance::GetMute_s() { return kNotSupported; }
int CPlayInstance::OpenPlayFile(const char*, const char*) { return kNotSupported; }
int CPlayInstance::OpenPlayFileList(const QVPlayOldFileListItem*, unsigned long) { return kNotSupported; }
int CPlayInstance::OpenPlayFileList(const QVPlayNewOpenPlayFileListExParam*) { return kNotSupported; }
int CPlayInstance::ClosePlayFile() { return kNotSupported; }
// The references are not set; QVPlayGetPlayFileTimeRange starts both at 0, so its caller sees two
// zeros next to the -1.
int CPlayInstance::GetPlayFileTimeRange(uint64_t&, uint64_t&) { return kNotSupported; }
int CPlayInstance::StartDualTalk(const AudioTalkConfig_t*) { return kNotSupported; }
int CPlayInstance::StopDualTalk() { return kNotSupported; }
int CPlayInstance::RegisterSetDualCallback(QVPlayDualTalkCallback, void*) { return kNotSupported; }
int CPlayInstance::AddSyncPlayInstance(CPlayInstance*) { return kNotSupported; }
int CPlayInstance::DelSyncPlayInstance(CPlayInstance*) { return kNotSupported; }
int CPlayInstance::SetOsdString(int, const QVOsdInfo*) { return kNotSupported; }
int CPlayInstance::RemoveOsdstring(int) { return kNotSupported; }
int CPlayInstance::GetAllOsdstring(QVOsdInfo*, bool*) { return kNotSupported; }
int CPlayInstance::RegisterDrawFun(QVPlayDrawCallback, void*, void*) { return kNotSupported; }
int CPlayInstance::AdjustViewArea(int, int, int, int) { return kNotSupported; }
int CPlayInstance::RenderActualProportion(int) { return kNotSupported; }
int CPlayInstance::StartlocalrecordFile(const QVFILE_INFO*) { return kNotSupported; }
int CPlayInstance::StartlocalrecordFileEx(const QVFILE_INFO_EX*) { return kNotSupported; }
int CPlayInstance::CreatePicbylocalFile(const QVFILE_INFOEx*) { return kNotSupported; }
// Begin and end keep the values they came in with, as in GetPlayFileTimeRange.
int CPlayInstance::StopLocalRecord(uint64_t&, uint64_t&) { return kNotSupported; }
int CPlayInstance::SwitchRecordFile(const char*, int) { return kNotSupported; }
int CPlayInstance::GetPosImage(uint64_t, const char*, IMAGE_INFO*) { return kNotSupported; }
int CPlayInstance::PlayConvertFileStart(const char*, const char*, void*, QVPlayConvertCallback) {
  return kNotSupported;
}
int CPlayInstance::PlayConvertFileStop() { return kNotSupported; }
int CPlayInstance::SetCapturePictureCallback(QVPlayCapturePictureCallback, void*, int) {
  return kNotSupported;
}
int CPlayInstance::GetFrameRate(bool) { return kNotSupported; }
int CPlayInstance::GetBitRate(bool) { return kNotSupported; }
int CPlayInstance::FishSetMode(int) { return kNotSupported; }
int CPlayInstance::FishControl(QVFishControlRequest*) { return kNotSupported; }
int CPlayInstance::ClearFrameBuffer() { return kNotSupported; }
int CPlayInstance::ClearTime() { return kNotSupported; }
int CPlayInstance::RegisterBeforeRenderCallback(QVPlayBeforeRenderCallback, void*) { return kNotSupported; }
// A caller testing for nonzero would take -1 as being zoomed, hence 0.
int CPlayInstance::WindowInZoomStatus() { return 0; }
// With a count of 0, a loop over the key frame indexes does not run, which fits
// SeekByKeyFrameIndex refusing any index.
int CPlayInstance::GetKeyFrameCount() { return 0; }
int CPlayInstance::SeekByKeyFrameIndex(int) { return kNotSupported; }
int CPlayInstance::RegisterSdkwrapperDrawCallback(QVPlaySdkwrapperDrawCallback, void*) {
  return kNotSupported;
}
int CPlayInstance::UploadPictureFromMemory(const char*, int) { return kNotSupported; }
int CPlayInstance::DeletePicture(int) { return kNotSupported; }
int CPlayInstance::SetColor(const qv_color*) { return kNotSupported; }
int CPlayInstance::DrawLine(const qv_rect*, int) { return kNotSupported; }
int CPlayInstance::DrawRect(const qv_rect*, int) { return kNotSupported; }
int CPlayInstance::DrawSolidRect(const qv_rect*, int, float) { return kNotSupported; }
int CPlayInstance::DrawHollowCircle(const qv_rect*, int) { return kNotSupported; }
int CPlayInstance::DrawText(const char*, const qv_rect*) { return kNotSupported; }
int CPlayInstance::DrawPicture(int, const qv_rect*, float) { return kNotSupported; }
int CPlayInstance::DrawingChanged() { return kNotSupported; }
int CPlayInstance::RegisterPictureCallback(const PictureCallbackParam*) { return kNotSupported; }
int CPlayInstance::SetZoomCallback(const QVPlayZoomCallbackParam*) { return kNotSupported; }
