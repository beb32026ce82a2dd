// CPlayInstance: the abstract base behind every QVPlay handle. Each operation
// has the base's default result (-1 "not supported" in most cases); the kinds
// override what they implement.
#pragma once

#include <cstdint>

#include "sdk/play/QVPlay.h"

// Gives the C interface one type to call, whatever kind of player stands behind a handle.
// QVPlayCreatePlayInstance makes a derived object and returns its base pointer as void*; later
// calls cast it back and are dispatched virtually. No operation is pure, so one can be added here
// with a default without touching the kinds. An override has to match the signature exactly,
// otherwise it is a separate function and the default keeps answering; the override keyword
// catches that.
class CPlayInstance {
 public:
  static constexpr int kNoKind = -1;

  CPlayInstance() = default;
  virtual ~CPlayInstance();
  // An instance is known to callers by its address, which serves as the handle, so a copy would be
  // a second player that no handle refers to.
  CPlayInstance(const CPlayInstance&) = delete;
  CPlayInstance& operator=(const CPlayInstance&) = delete;

  int Kind() const { return m_kind; }

  virtual int SetNetPlayBufNum(int frames);
  virtual int SetPlayWnd(void* view);
  virtual int StartPlay();
  virtual int StopPlay();
  virtual int InputNetFrame(const void* frame, int length);
  virtual int SetCushionRange(signed char on, int milliseconds);
  virtual int SetCallbackMessage(void* messageWindow, unsigned int message, void* user);
  virtual int SetCallbackMessageEx(QVPlayMessageCallback callback, void* user);
  virtual int SetCrossDayCallbackMessageEx(QVPlayMessageCallback callback, void* user);
  virtual int SetPlayMode(int mode, int value);
  virtual int GetPlayMode();
  virtual int GetPlayPicSize(int* width, int* height);
  virtual int CapturePicture(const char* path);
  virtual int CapturePictureBuf(QVPlayCaptureBufCallback callback, void* user, int format);
  virtual uint64_t GetCurPlayedTime();
  virtual int SetCurPlayedTime(uint64_t time);
  virtual int SetCurPlayedTimeEx(uint64_t time);
  virtual int OpenSound();
  virtual int CloseSound();
  // CNetStreamPlay answers -1 to values outside 0 to 100 and leaves the volume as it was.
  virtual int SetPlayVolume_s(int volume);
  virtual int GetPlayVolume_s();
  virtual int SetMute_s(bool mute);
  virtual int GetMute_s();  // -1 when not supported, else 0 or 1
  // QVPlayOpenPlayFile passes a null password, so an override has to accept one.
  virtual int OpenPlayFile(const char* path, const char* password);
  // A kind that overrides just one of these two overloads hides the other for calls made through
  // its own type; calls through CPlayInstance still find both.
  virtual int OpenPlayFileList(const QVPlayOldFileListItem* items, unsigned long count);
  virtual int OpenPlayFileList(const QVPlayNewOpenPlayFileListExParam* param);
  virtual int ClosePlayFile();
  // An override can write both references without null checks, because the C entry point deals
  // with optional pointers itself.
  virtual int GetPlayFileTimeRange(uint64_t& begin, uint64_t& end);
  virtual int StartDualTalk(const AudioTalkConfig_t* config);
  virtual int StopDualTalk();
  virtual int RegisterSetDualCallback(QVPlayDualTalkCallback callback, void* user);
  // The C entry point checks the group's handle but not the member, which may therefore be null.
  virtual int AddSyncPlayInstance(CPlayInstance* member);
  virtual int DelSyncPlayInstance(CPlayInstance* member);
  virtual int SetOsdString(int index, const QVOsdInfo* osd);
  virtual int RemoveOsdstring(int index);
  virtual int GetAllOsdstring(QVOsdInfo* osd, bool* used);
  virtual int RegisterDrawFun(QVPlayDrawCallback callback, void* user, void* reserved);
  virtual int AdjustViewArea(int left, int right, int top, int bottom);
  virtual int RenderActualProportion(int on);
  virtual int StartlocalrecordFile(const QVFILE_INFO* info);
  virtual int StartlocalrecordFileEx(const QVFILE_INFO_EX* info);
  virtual int CreatePicbylocalFile(const QVFILE_INFOEx* info);
  virtual int StopLocalRecord(uint64_t& begin, uint64_t& end);
  virtual int SwitchRecordFile(const char* path, int value);
  // QVPlayGetPosImage passes null for picturePath, so the path has to be optional.
  virtual int GetPosImage(uint64_t time, const char* picturePath, IMAGE_INFO* info);
  virtual int PlayConvertFileStart(const char* source, const char* target, void* user,
                                   QVPlayConvertCallback callback);
  virtual int PlayConvertFileStop();
  // The mode argument of QVPlaySetCapturePictureCallback arrives here as value, moved from the
  // front to the end.
  virtual int SetCapturePictureCallback(QVPlayCapturePictureCallback callback, void* user, int value);
  virtual int GetFrameRate(bool measured);
  virtual int GetBitRate(bool measured);
  virtual int FishSetMode(int mode);
  virtual int FishControl(QVFishControlRequest* request);
  virtual int ClearFrameBuffer();
  virtual int ClearTime();
  virtual int RegisterBeforeRenderCallback(QVPlayBeforeRenderCallback callback, void* user);
  virtual int WindowInZoomStatus();
  virtual int GetKeyFrameCount();
  virtual int SeekByKeyFrameIndex(int index);
  virtual int RegisterSdkwrapperDrawCallback(QVPlaySdkwrapperDrawCallback callback, void* user);
  virtual int UploadPictureFromMemory(const char* data, int length);
  virtual int DeletePicture(int picture);
  virtual int SetColor(const qv_color* color);
  virtual int DrawLine(const qv_rect* rect, int count);
  virtual int DrawRect(const qv_rect* rect, int count);
  virtual int DrawSolidRect(const qv_rect* rect, int count, float alpha);
  virtual int DrawHollowCircle(const qv_rect* rect, int count);
  virtual int DrawText(const char* text, const qv_rect* rect);
  virtual int DrawPicture(int picture, const qv_rect* rect, float alpha);
  virtual int DrawingChanged();
  virtual int RegisterPictureCallback(const PictureCallbackParam* param);
  virtual int SetZoomCallback(const QVPlayZoomCallbackParam* param);

 protected:
  // The factory does not set this; it stays -1 unless the derived class assigns it.
  int m_kind = kNoKind;
};
