// CNetStreamPlay: the play instance of a stream of frames handed in from
// outside (live stream, kind 2; base of remote playback, window-less decoding
// and local file play). Frames are queued, decoded one at a time on pool
// tasks into a short picture queue, and shown one at a time, either at once
// (real-time) or paced by their PlayTime with the timer line.
//
// Threads: the caller of InputNetFrame, at most one decode task and one
// render task per instance (the decode-in-flight and render-scheduled flags),
// the timer line (it only posts render tasks) and the interface caller.
// Locks: the frame mutex (queues, flags, clocks, modes) may be held while the
// statistics or the picture mutex is taken, and while a timer entry is added;
// the render mutex guards the renderer and is taken alone; the sound mutex
// orders playing fetched audio against closing the sound and is taken alone.
// Decoding, showing, playing sound and every callback run without the frame
// mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/base/SysEvent.h"
#include "sdk/play/FrameQueue.h"
#include "sdk/play/Picture.h"
#include "sdk/play/PlayInstance.h"
#include "sdk/play/StreamPacing.h"
#include "sdk/play/audio/AudioRenderWrapper.h"
#include "sdk/play/decoder/VideoDecodeWrapper.h"

class CBaseRender;

class CNetStreamPlay : public CPlayInstance {
 public:
  static constexpr size_t kDefaultQueueLimit = 250;
  static constexpr size_t kSmallQueueLimit = 150;   // application type 1
  static constexpr size_t kFileQueueLimit = 1500;   // kinds 1 and 6
  static constexpr size_t kLargePictureLimit = 800; // kind 1 with 1080p pictures
  static constexpr size_t kPictureDepth = 2;
  static constexpr int kDefaultCushionMs = 100;
  static constexpr int kMinCushionMs = 100;
  static constexpr int kMaxCushionMs = 5000;
  static constexpr uint32_t kBlackIntervalMs = 30;
  static constexpr int kBlackSize = 32;

  CNetStreamPlay();
  ~CNetStreamPlay() override;

  // ---- pipeline (queue, decode, start, stop) ----
  int SetNetPlayBufNum(int frames) override;
  int StartPlay() override;
  int StopPlay() override;
  int InputNetFrame(const void* frame, int length) override;
  uint64_t GetCurPlayedTime() override;
  int ClearFrameBuffer() override;
  int ClearTime() override;
  int SetCallbackMessage(void* messageWindow, unsigned int message, void* user) override;
  int SetCallbackMessageEx(QVPlayMessageCallback callback, void* user) override;
  int SetCrossDayCallbackMessageEx(QVPlayMessageCallback callback, void* user) override;
  // Takes the next frame to decode (local file play refills the queue here).
  // Called with the frame mutex held. 0 when a frame was taken.
  virtual int GetFrame(QvFrameBlock& out);

  // ---- pacing and play modes ----
  int SetCushionRange(signed char on, int milliseconds) override;
  int SetPlayMode(int mode, int value) override;
  int GetPlayMode() override;
  int GetFrameRate(bool measured) override;
  int GetBitRate(bool measured) override;

  // ---- output ----
  int SetPlayWnd(void* view) override;
  int GetPlayPicSize(int* width, int* height) override;
  int FishSetMode(int mode) override;
  int FishControl(_FISH_CONTROL_REQ_S_* request) override;
  int SetOsdString(int index, const __osd_info_t* osd) override;
  int RemoveOsdstring(int index) override;
  int GetAllOsdstring(__osd_info_t* osd, bool* used) override;
  int RegisterDrawFun(QVPlayDrawCallback callback, void* user, void* reserved) override;
  int AdjustViewArea(int left, int right, int top, int bottom) override;
  int RenderActualProportion(int on) override;
  int RegisterBeforeRenderCallback(QVPlayBeforeRenderCallback callback, void* user) override;
  int SetZoomCallback(const QVPlayZoomCallbackParam* param) override;
  int RegisterSdkwrapperDrawCallback(QVPlaySdkwrapperDrawCallback callback, void* user) override;
  int UploadPictureFromMemory(const char* data, int length) override;
  int DeletePicture(int picture) override;
  int SetColor(const qv_color* color) override;
  int DrawLine(const qv_rect* rect, int count) override;
  int DrawRect(const qv_rect* rect, int count) override;
  int DrawSolidRect(const qv_rect* rect, int count, float alpha) override;
  int DrawHollowCircle(const qv_rect* rect, int count) override;
  int DrawText(const char* text, const qv_rect* rect) override;
  int DrawPicture(int picture, const qv_rect* rect, float alpha) override;

  // ---- sound ----
  // Audio frames taken for decoding are played while sound is open at normal
  // speed. Volume (0..100) and mute belong to the window: they apply to every
  // audio device the instance opens and survive closing the sound, format
  // changes and restarts.
  int OpenSound() override;
  int CloseSound() override;
  int SetPlayVolume_s(int volume) override;
  int GetPlayVolume_s() override;
  int SetMute_s(bool mute) override;
  int GetMute_s() override;
  bool SoundOpen() const { return m_soundOpen.load(); }
  AudioRenderWrapper& Audio() { return m_audio; }

  // ---- synchronised playback (the group drives these) ----
  struct HeadReport {
    uint64_t timeUs = UINT64_MAX;  // all bits set: no head picture
    bool isKey = false;
    bool reported = false;
  };
  void SetSyncPlayInstance(CPlayInstance* group);
  CPlayInstance* SyncPlayInstance() const { return m_pSyncPlayInstance.load(); }
  HeadReport GetHeadReport();
  CSysEvent& GroupEvent() { return m_groupEvent; }
  // Sets render scheduled unless it is set; false when it was set already.
  bool TryScheduleRender();
  bool RenderScheduled() const { return m_renderScheduled.load(); }
  void SendMsgToPlayWnd(unsigned int code);
  void RenderWithCurrentPicture();
  void RenderWithBlack();
  static int TimeLineRenderWorkItem(void* instance);
  static int TimeLineRenderWithCurrentPictureWorkItem(void* instance);
  static long RenderWorkItem(void* instance);
  static long RenderWithCurrentPictureWorkItem(void* instance);
  static long DecodeWorkItem(void* instance);

  // ---- process-wide state ----
  static void ClearLackResource() { s_lack_resource = 0; }
  static void RearmLackResourceReport();
  static int TotalPlayers() { return s_total_player.load(); }
  static int LackResourceCount() { return s_lack_resource.load(); }
  static std::atomic<int> s_nDrawType;

  // Inspection for tests and diagnostics.
  size_t QueueLimit();
  size_t QueuedFrames();
  bool IsRealTime();
  int CushionMs();
  bool IsPlaying() const { return m_playing.load(); }
  bool KeyFramesOnly();
  size_t QueuedPictures();
  // No decode or render work item of the instance is posted or running, and
  // its timer entry (if any) is not yet due.
  bool IsQuiescent();
  // Due time (ms) of the instance's pending timer entry, 0 when none.
  uint64_t PendingTimerDueMs() const { return m_timerDueMs.load(); }

 protected:
  // Kind-specific construction: kind, real-time flag and queue limit.
  void Configure(int kind, bool realTime, size_t queueLimit);

 private:
  // One pending message callback, sent once the frame mutex is released.
  using Codes = std::vector<unsigned int>;

  bool InSyncGroup() const { return m_pSyncPlayInstance.load() != nullptr; }
  bool HasWindow();
  void Tidy();
  void StartDecodeWithoutLock();
  void Decode();
  void QueuePictureWithoutLock(QvPicturePtr picture);
  void QueueDecoded(const QVDecFrame& decoded, const QVFrameHead& head);
  void DrainDecoder();
  void ReportLackResource();
  void SendMessages(const Codes& codes);
  uint64_t RepositionReference();

  int TriggerRenderWithoutLock();
  void PostRender();
  void AddRenderTimer(uint64_t dueMs);
  void Render();
  void UpdateStatistics(const QvPicture& picture);
  void ShowPicture(QvPicture& picture);
  void ShowBlack();
  void MakeCurrentWithoutLock(QvPicturePtr picture);
  void WakeBlackLoop();
  void PlayFetchedAudio(std::vector<QvFrameBlock>& frames);

  // ---- frame mutex ----
  std::mutex m_frameMutex;
  QvFrameQueue m_frames;
  std::deque<QvPicturePtr> m_pictures;
  size_t m_queueLimit = kDefaultQueueLimit;
  size_t m_pictureDepth = kPictureDepth;
  bool m_realTime = true;
  int m_cushionMs = kDefaultCushionMs;
  std::atomic<int> m_mode{QVPLAY_MODE_NORMAL};
  bool m_reverse = false;
  bool m_keyOnly = false;
  bool m_keyOnlyUsed = false;
  std::atomic<bool> m_playing{false};
  std::atomic<bool> m_decodeInFlight{false};
  std::atomic<bool> m_renderScheduled{false};
  std::atomic<bool> m_renderPosted{false};  // the render work item is posted or running
  std::atomic<uint64_t> m_timerDueMs{0};      // due time of the pending timer entry, 0 when none
  bool m_renderWaiting = false;
  bool m_hasDecoded = false;
  bool m_queueHigh = false;
  bool m_endSeen = false;
  bool m_endMarkerTaken = false;  // GetFrame took an end marker in this call
  bool m_discardNext = false;
  bool m_resetDecoder = false;
  std::vector<QvFrameBlock> m_audioFetched;  // audio taken by GetFrame, played once the mutex is released
  QvPacingClock m_pacing;
  uint32_t m_lastAcceptedFrameNo = 0;
  int m_channel = -1;
  QvFrameBlock m_keptKey;
  bool m_repositionPending = false;
  uint64_t m_repositionReference = 0;
  HeadReport m_head;

  // ---- decode task only ----
  CVideoDecodeWrapper m_decoder{QvPictureOwnership::kLent};

  // ---- statistics mutex ----
  std::mutex m_statsMutex;
  uint64_t m_currentTime = 0;
  uint64_t m_statsWindowStart = 0;
  int m_frameRate = 25;
  uint64_t m_frameCount = 0;
  uint64_t m_bitRate = 0;
  uint64_t m_byteCount = 0;

  // ---- picture mutex ----
  std::mutex m_pictureMutex;
  // The picture shown last: m_currentOwned, or the still picture.
  QvPicture* m_current = nullptr;
  QvPicturePtr m_currentOwned;
  QvPicturePtr m_still;  // shown until the first decoded picture; never released by the pipeline
  QvPicturePtr m_black;

  // ---- render mutex ----
  std::mutex m_renderMutex;
  void* m_window = nullptr;
  int m_rendererKind = 0;
  int m_appliedFishMode = 41;
  int m_requestedFishMode = 41;
  std::unique_ptr<CBaseRender> m_renderer;
  std::atomic<std::thread::id> m_renderThread{};  // the render task inside the renderer's Update
  std::atomic<bool> m_fishState{false};
  std::atomic<bool> m_rendered{false};

  // ---- callbacks (callback mutex) ----
  std::mutex m_callbackMutex;
  void* m_messageWindow = nullptr;
  unsigned int m_messageNumber = 0;
  void* m_messageUser = nullptr;
  QVPlayMessageCallback m_messageCallback = nullptr;
  void* m_callbackUser = nullptr;
  QVPlayMessageCallback m_crossDayCallback = nullptr;
  void* m_crossDayUser = nullptr;

  // ---- synchronised playback ----
  std::atomic<CPlayInstance*> m_pSyncPlayInstance{nullptr};
  CSysEvent m_groupEvent;

  CSysEvent m_blackWake;  // ends the black loop's 30 ms sleep early

  // ---- sound mutex ----
  std::mutex m_soundMutex;
  std::atomic<bool> m_soundOpen{false};  // written under the sound mutex
  AudioRenderWrapper m_audio;            // thread-safe itself

  static std::atomic<int> s_total_player;
  static std::atomic<int> s_lack_resource;
  static std::mutex s_mutex_has_send_to_app;
  static bool s_has_send_to_app;
};
