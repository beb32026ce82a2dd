// The recording part of a stream play instance: writes the frames it is
// given into a record file (private, AVI or MP4 by the file name), splits the
// file by size, switches to a new file at the next key frame on request and
// takes a picture of the first key frame of a file.
//
// Lock: every call is made with the instance's frame mutex held, so that
// frames are recorded in the order they are queued. What must not run under
// that mutex - message codes, the cross-day notice, closing a finished file
// and decoding the first-key-frame picture - is handed back in RecordWork,
// which the instance runs once it has released the mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/play/FrameQueue.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/record/BaseRecordFile.h"

// Work left by recording for after the frame mutex.
struct RecordWork {
  // 31 (a new file did not open), 32 (a write failed), 36 (a switch took
  // place; sent after the replaced file was closed)
  std::vector<unsigned int> codes;
  bool crossedDay = false;          // the file crossed midnight: cross-day notice
  // Files replaced by a switch or split, closed (completed) outside the lock.
  std::vector<std::unique_ptr<CBaseRecordFile>> retired;
  // The first key frame of a file, to be saved as a picture: the frames to
  // decode in order (a "V" frame after its reference) and the picture path.
  std::vector<QVFrameBlock> pictureFrames;
  std::string picturePath;

  bool Empty() const { return codes.empty() && !crossedDay && retired.empty() && picturePath.empty(); }
  // Closes retired files and saves the picture; the instance sends the codes.
  void RunFileWork();
};

class CStreamRecorder {
 public:
  CStreamRecorder();
  ~CStreamRecorder();
  CStreamRecorder(const CStreamRecorder&) = delete;
  CStreamRecorder& operator=(const CStreamRecorder&) = delete;

  // Starts writing `info.filePath` (StartlocalrecordFile). 0, or -1 when the
  // file cannot be opened. A recording that runs already goes on (with the
  // new size limit and paths forgotten) and 0 is returned.
  int Start(const QVFILE_INFO& info);
  int StartEx(const QVFILE_INFO_EX& info);
  // Ends the recording: the file (if any) leaves the recorder to be closed
  // by the caller outside the lock; begin and end get its time range.
  std::unique_ptr<CBaseRecordFile> Stop(uint64_t& begin, uint64_t& end);
  // -1 while a switch is pending.
  int Switch(const char* path, int value);
  // The instance stopped playing: the size limit, the paths and the backup
  // block are forgotten (a recording that goes on no longer splits).
  void ForgetLimits();

  bool Recording() const { return m_recording; }
  // The time range of the file being written; unchanged when none.
  void TimeRange(uint64_t& begin, uint64_t& end) const;
  // Frames are recorded when taken for decoding instead of on arrival.
  bool AtDecoder() const { return m_recording && m_atDecoder; }

  // Records one frame (header and payload, `length` bytes). keptKey: the
  // last "I" frame the instance decoded (a reference for a "V" frame when
  // the recorder has not seen its own), may be invalid.
  void Record(const uint8_t* frame, size_t length, const QVFrameBlock& keptKey, RecordWork& work);

 private:
  int Open(const std::string& path);
  void ResetNames();
  // The "I" frame a "V" frame refers to, when one is at hand; null otherwise.
  const QVFrameBlock* ReferenceOf(const QVFrameHead& v, const QVFrameBlock& keptKey) const;
  bool WriteOne(const uint8_t* frame, size_t length, RecordWork& work);
  void SwitchFile(RecordWork& work);
  void SplitFile(const QVFrameHead& head, RecordWork& work);
  bool OpenReplacement(const std::string& path, RecordWork& work);

  std::unique_ptr<CBaseRecordFile> m_file;
  bool m_recording = false;
  bool m_atDecoder = false;
  bool m_switchPending = false;
  std::string m_switchPath;
  int m_switchValue = 0;
  bool m_justOpened = true;
  int64_t m_bytesWritten = 0;
  int64_t m_maxBytes = 0;
  std::string m_currentPath;
  std::string m_pictureTemplate;
  std::string m_picturePath;
  std::unique_ptr<backupspecialinfo_t> m_backup;
  QVFrameBlock m_lastKey;  // the last "I" frame given while recording
};

// The name of a file split off `path` at a frame of time timeUs:
// "/r/a.mp4" -> "/r/a_2024-01-02-03-04-05.mp4" (time rounded to the second,
// UTC). A name without extension gets the suffix without the dot.
std::string SplitFileName(const std::string& path, uint64_t timeUs);
