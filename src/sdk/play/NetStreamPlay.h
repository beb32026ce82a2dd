// CNetStreamPlay: the play instance of a stream of frames handed in from
// outside (live stream, kind 2; base of remote playback, window-less decoding
// and local file play). Frames are queued, decoded one at a time on pool
// tasks into a short picture queue, and shown one at a time, either at once
// (real-time) or paced by their PlayTime with the timer line.
//
// Threads: the caller of InputNetFrame, at most one decode task and one
// render task per instance (the decode-in-flight and render-scheduled flags),
// the timer line (it only hands renders on to the due-render queue, which runs
// them in turn on one pool task: DueRenderQueue.h) and the interface caller.
// Parts of their own: the message callbacks (StreamMessages.h), the render
// part with the window's renderer (StreamOutput.h), the pictures shown besides
// the queue (ShownPicture.h), the played time and rates (StreamStatistics.h),
// the sound (StreamSound.h), the link to a synchronised playback group
// (StreamSyncLink.h), the reposition gate (StreamReposition.h), recording
// (StreamRecorder.h, under the frame mutex) and the picture callback
// (StreamPictureCallback.h).
//
// Locks: the frame mutex (queues, flags, clocks, modes, the group's head
// report, the reposition gate) may be held while the statistics or the
// picture mutex is taken, and while a timer entry is added; the render, sound
// and callback mutexes are taken alone. Decoding, showing, playing sound and
// every callback run without the frame mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "sdk/base/SysEvent.h"
#include "sdk/play/FrameQueue.h"
#include "sdk/play/Picture.h"
#include "sdk/play/PlayInstance.h"
#include "sdk/play/ShownPicture.h"
#include "sdk/play/StreamMessages.h"
#include "sdk/play/StreamOutput.h"
#include "sdk/play/StreamPacing.h"
#include "sdk/play/StreamPictureCallback.h"
#include "sdk/play/StreamRecorder.h"
#include "sdk/play/StreamReposition.h"
#include "sdk/play/StreamSound.h"
#include "sdk/play/StreamStatistics.h"
#include "sdk/play/StreamSyncLink.h"
#include "sdk/play/decoder/VideoDecodeWrapper.h"
#include "sdk/play/render/SaveImage.h"

class CNetStreamPlay : public CPlayInstance {
 public:
  static constexpr size_t kDefaultQueueLimit = 250;
  static constexpr size_t kSmallQueueLimit = 150;   // application type 1
  static constexpr size_t kFileQueueLimit = 1500;   // kinds 1 and 6
  static constexpr size_t kLargePictureLimit = 800; // kind 1 with 1080p pictures
  // A remote playback's sender is held back by refusal, not by dropping:
  // frames it sent before it heard "stop" are kept up to this many limits;
  // only a sender that ignores refusals gets its queue trimmed.
  static constexpr size_t kRefusedSenderLimits = 2;
  static constexpr size_t kPictureDepth = 2;
  static constexpr int kDefaultCushionMs = 100;
  static constexpr int kMinCushionMs = 100;
  static constexpr int kMaxCushionMs = 5000;
  static constexpr uint32_t kBlackIntervalMs = 30;
  // A live frame is decoded by the thread that hands it over while a decode
  // step takes at most this on average: the network's thread gives a short
  // while per frame instead of waking a pool thread (the socket's buffer
  // holds far more); longer steps go to the decode task.
  static constexpr uint32_t kCallerDecodeBudgetUs = 2000;
  // The budget in force (tests widen it to take the machine's speed out).
  static void SetCallerDecodeBudgetUs(uint32_t budgetUs) { s_callerDecodeBudgetUs = budgetUs; }
  static uint32_t CallerDecodeBudgetUs() { return s_callerDecodeBudgetUs.load(); }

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
  virtual int GetFrame(QVFrameBlock& out);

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
  int FishControl(QVFishControlRequest* request) override;
  int SetOsdString(int index, const QVOsdInfo* osd) override;
  int RemoveOsdstring(int index) override;
  int GetAllOsdstring(QVOsdInfo* osd, bool* used) override;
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
  int DrawingChanged() override;

  // ---- recording and capture (NetStreamPlayCapture.cpp) ----
  int StartlocalrecordFile(const QVFILE_INFO* info) override;
  int StartlocalrecordFileEx(const QVFILE_INFO_EX* info) override;
  int StopLocalRecord(uint64_t& begin, uint64_t& end) override;
  int SwitchRecordFile(const char* path, int value) override;
  // The open record file's time range (when recording); always -1.
  int GetPlayFileTimeRange(uint64_t& begin, uint64_t& end) override;
  int CapturePicture(const char* path) override;
  int CapturePictureBuf(QVPlayCaptureBufCallback callback, void* user, int format) override;
  int SetCapturePictureCallback(QVPlayCapturePictureCallback callback, void* user, int value) override;
  int RegisterPictureCallback(const PictureCallbackParam* param) override;
  bool Recording();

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
  bool SoundOpen() const { return m_sound.IsOpen(); }
  StreamSoundState SaveSoundState() { return m_sound.Save(); }
  void RestoreSoundState(const StreamSoundState& state) { m_sound.Restore(state); }
  AudioRenderWrapper& Audio() { return m_sound.Audio(); }

  // ---- synchronised playback (the group drives these) ----
  using HeadReport = CStreamSyncLink::HeadReport;
  void SetSyncPlayInstance(CPlayInstance* group) { m_sync.SetGroup(group); }
  CPlayInstance* SyncPlayInstance() const { return m_sync.Group(); }
  HeadReport GetHeadReport();
  CSysEvent& GroupEvent() { return m_sync.Event(); }
  // Sets render scheduled unless it is set; false when it was set already.
  bool TryScheduleRender();
  bool RenderScheduled() const { return m_renderScheduled.load(); }
  void SendMsgToPlayWnd(unsigned int code);
  void RenderWithCurrentPicture();
  void RenderWithBlack();
  static int TimeLineRenderWorkItem(void* instance);
  static int TimeLineRenderWithCurrentPictureWorkItem(void* instance);
  static long RenderWorkItem(void* instance);
  // The render of a timer entry, run in turn with those of other instances
  // (DueRenderQueue.h).
  static long DueRenderWorkItem(void* instance);
  // Whether that render is expected to take long: it draws (a new picture,
  // or the mode shows the current one at every step) and the instance's
  // last drawing was slow or is not known yet. A renderer that draws in
  // microseconds keeps its turn in the batch instead of sending every
  // waiting render to a pool thread of its own.
  static bool DueRenderDraws(void* instance);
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

  // The mode and its key-frames-only flags, kept across a stop and restart
  // (StartPlay begins at mode 1).
  struct PlayModeState {
    int mode = QVPLAY_MODE_NORMAL;
    bool keyOnly = false;
    bool keyOnlyUsed = false;
  };
  PlayModeState SavePlayModeState();
  void RestorePlayModeState(const PlayModeState& state);
  // Frame mutex held: the queue was over 4/5 of its limit and has drained
  // below 2/5 (GetFrame's moment to read more).
  bool QueueLowAfterHighWithoutLock() const { return m_queueHigh && m_frames.Size() < m_queueLimit * 2 / 5; }
  // Thumbnail delivery of a decoded picture with the given time value;
  // false when no capture-picture callback is registered.
  bool DeliverThumbnail(const QVDecFrame& picture, uint64_t time);

 private:
  // Message codes to send once the frame mutex is released.
  using Codes = std::vector<unsigned int>;

  bool InSyncGroup() const { return m_sync.InGroup(); }
  void Tidy();
  // How a render that is due now starts: posted to the pool, or run by the
  // work item that found it due, once that has released the frame mutex
  // (the decode and render tasks; no other thread needs waking then).
  enum class RenderStart { kPost, kByCaller };

  // Where a decode step runs: on a pool task, or on the thread that handed
  // the frame over (InputNetFrame), which then must not wait for a render.
  enum class DecodePlace { kTask, kCaller };
  // Playing, a frame queued, room for a picture and no decode in flight.
  bool DecodeMayStartWithoutLock() const;
  void StartDecodeWithoutLock();
  // Whether the thread handing a live frame over decodes it itself: nothing
  // else is queued, the step is cheap by its recent average, and no mode or
  // group paces the decode. Otherwise the decode task starts as usual. On
  // true the decode is marked in flight and the caller runs Decode.
  bool StartDecodeOnCallerWithoutLock();
  void Decode(DecodePlace place);
  // The render a decode step found due: run at once, except that a frame's
  // sender hands it to a render task when the render mutex is taken or host
  // callbacks draw.
  void RenderFromDecode(DecodePlace place);
  // Keeps the moving average of a decode step (decode and, when it ran, the
  // render of the picture).
  void NoteDecodeStep(uint64_t stepUs);
  // These three return true when the caller has to run Render now.
  bool QueuePictureWithoutLock(QVPicturePtr picture);
  bool QueueDecoded(const QVDecFrame& decoded, const QVFrameHead& head);
  void DrainDecoder(DecodePlace place);
  void ReportLackResource();
  void SendMessages(const Codes& codes);
  uint64_t RepositionReference();

  // justDecoded: the head picture was queued just now, with none before it.
  bool TriggerRenderWithoutLock(RenderStart start = RenderStart::kPost, bool justDecoded = false);
  bool StartRenderWithoutLock(RenderStart start);
  // A new picture replaces a pending look again at the picture shown last:
  // the look's timer entry goes (and the pacing step runs for the picture),
  // or, when the entry has run already, the render it posted takes a
  // real-time picture with it. A current picture not shown yet (the still
  // picture made current by StartPlay) keeps its look, and the new picture
  // follows it.
  void ReplaceReshowWithoutLock();
  void AddRenderTimer(uint64_t dueMs);
  void Render();
  void ShowPicture(QVPicture& picture);
  // The picture shown last, again: the output draws it only if it is no
  // longer on screen as drawn.
  void RefreshPicture(QVPicture& picture);
  // A window or a picture callback takes the pictures: decoding runs.
  bool HasOutput() { return m_output.HasWindow() || m_pictureCallback.Registered(); }

  // Starts a recording (start runs under the frame mutex) and records the
  // frames queued already.
  int StartRecording(const std::function<int(CStreamRecorder&)>& start);
  // Recording (frame mutex held): records the frame and keeps the work that
  // must wait until the mutex is released.
  void RecordWithoutLock(const uint8_t* frame, size_t length);
  RecordWork TakeRecordWorkWithoutLock() { return std::exchange(m_recordWork, RecordWork()); }
  // Without the frame mutex: closes replaced files, saves the first-key-frame
  // picture and sends the codes and the cross-day notice.
  void RunRecordWork(RecordWork& work);
  int SaveCurrentPicture(const QVCaptureParam& param);
  void ShowBlack();
  void WakeBlackLoop();

  // ---- frame mutex ----
  std::mutex m_frameMutex;
  QVFrameQueue m_frames;
  std::deque<QVPicturePtr> m_pictures;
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
  bool m_reshowPending = false;  // the pending timer entry looks again at the picture shown last
  bool m_hasDecoded = false;
  bool m_queueHigh = false;
  bool m_endSeen = false;
  bool m_endMarkerTaken = false;  // GetFrame took an end marker in this call
  bool m_discardNext = false;
  bool m_resetDecoder = false;
  // The decode step holds a frame it took from the queue and has not queued
  // its picture yet: for the pacing, that picture is already behind the head.
  bool m_frameInDecoder = false;
  std::vector<QVFrameBlock> m_audioFetched;  // audio taken by GetFrame, played once the mutex is released
  QVPacingClock m_pacing;
  uint32_t m_lastAcceptedFrameNo = 0;
  int m_channel = -1;
  QVFrameBlock m_keptKey;
  CStreamReposition m_reposition;
  CStreamSyncLink m_sync;  // the head report is under the frame mutex
  CStreamRecorder m_recorder;
  RecordWork m_recordWork;

  // CShownPicture::Generation of the picture the render step showed last
  // (written by the render step, read when a picture is queued).
  std::atomic<uint64_t> m_shownGeneration{0};
  // Duration of the last picture handed to the output in microseconds
  // (written by the render step, read by the due-render queue); unknown
  // until one was shown.
  static constexpr uint32_t kShowUnknownUs = UINT32_MAX;
  std::atomic<uint32_t> m_lastShowUs{kShowUnknownUs};

  // ---- decode task only ----
  CVideoDecodeWrapper m_decoder{QVPictureOwnership::kLent};
  // Moving average of a decode step in microseconds (written by the decode
  // step, read when a frame is handed over); unknown until one ran.
  static constexpr uint32_t kDecodeStepUnknownUs = UINT32_MAX;
  std::atomic<uint32_t> m_decodeStepUs{kDecodeStepUnknownUs};

  // ---- parts with their own locks ----
  CStreamStatistics m_stats;
  CShownPicture m_shown;
  CStreamMessages m_messages;
  CStreamOutput m_output;
  CStreamSound m_sound;
  CStreamPictureCallback m_pictureCallback;
  std::mutex m_captureMutex;  // the thumbnail callback
  QVPlayCapturePictureCallback m_captureCallback = nullptr;
  void* m_captureUser = nullptr;
  int m_captureValue = 0;
  CSysEvent m_blackWake;  // ends the black loop's 30 ms sleep early

  static std::atomic<int> s_total_player;
  static std::atomic<uint32_t> s_callerDecodeBudgetUs;
  static std::atomic<int> s_lack_resource;
  static std::mutex s_mutex_has_send_to_app;
  static bool s_has_send_to_app;
};
