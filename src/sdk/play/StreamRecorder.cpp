/*
 * Writes a stream's frames into a record file and replaces that file at a key frame when a switch
 * was asked for or the size limit was passed. Record does this frame by frame, steered by state
 * left by the calls before it: whether the file still awaits its first key frame, the bytes
 * written so far and the last "I" frame. Slow work is collected in a RecordWork, whose RunFileWork
 * closes the replaced files and decodes the picture from copied frames.
 */
#include "sdk/play/StreamRecorder.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/decoder/VideoDecodeWrapper.h"
#include "sdk/play/record/RecordFileFactory.h"
#include "sdk/play/render/SaveImage.h"

namespace {

constexpr int64_t kBytesPerMiB = 1048576;

// Position of the extension's '.' in path (in its file name), or npos.
size_t ExtensionDot(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "/r.d/a" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

}  // namespace

std::string SplitFileName(const std::string& path, uint64_t timeUs) {
  // Half a second is added before the division, so 1499999 us gives second 1 and 1500000 us gives
  // second 2.
  const time_t seconds = static_cast<time_t>((timeUs + 500000) / 1000000);
  struct tm cal {};
  gmtime_r(&seconds, &cal);
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, "_%04d-%02d-%02d-%02d-%02d-%02d", cal.tm_year + 1900, cal.tm_mon + 1,
                cal.tm_mday, cal.tm_hour, cal.tm_min, cal.tm_sec);
  const size_t dot = ExtensionDot(path);
  if (dot == std::string::npos) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

// A failed close appends its code behind those already collected, so the codes must be sent after
// this returns.
void RecordWork::RunFileWork() {
  for (auto& file : retired) {
    if (file && file->Close() != kRecordOk) codes.push_back(QVPLAY_MSG_RECORD_WRITE_FAIL);
  }
  retired.clear();
  if (picturePath.empty()) return;
  // A decoder of its own, fed access units, so that the instance's decoder
  // and its reference frames stay untouched.
  CVideoDecodeWrapper decoder;
  QVDecFrame picture{};
  int result = -1;
  for (size_t i = 0; i < pictureFrames.size(); ++i) {
    const QVFrameHead* head = pictureFrames[i].Head();
    // The frames before the last one are decoded to give it its reference. Each pass overwrites
    // result, so the last frame decides whether a picture is saved; with no frames it stays -1.
    result = i + 1 < pictureFrames.size() ? decoder.DecodeVideoFrame(head, &picture, false)
                                          : decoder.DecodePictureNow(head, &picture);
  }
  if (result == 0) {
    QVCaptureParam param{kQvCaptureFile, const_cast<char*>(picturePath.c_str()), nullptr, 0, 0};
    QvSaveDecodedPicture(&picture, param);
  }
  pictureFrames.clear();
  // Cleared after the save, which was lent a pointer into this string.
  picturePath.clear();
}

CStreamRecorder::CStreamRecorder() = default;
CStreamRecorder::~CStreamRecorder() = default;

// Also called on a running recording: the empty current path then stops further splits, and a
// picture still waiting for its key frame is dropped.
void CStreamRecorder::ResetNames() {
  m_bytesWritten = 0;
  m_currentPath.clear();
  m_pictureTemplate.clear();
  m_picturePath.clear();
}

// Called while no recording runs. After a failure m_recording is still false, so Record ignores
// whatever m_file holds.
int CStreamRecorder::Open(const std::string& path) {
  m_file.reset();
  m_file = CreateRecordFileForName(path.c_str());
  if (!m_file) return -1;
  if (m_file->Open(path.c_str(), false, nullptr, false, m_backup.get()) != kRecordOk) return -1;
  m_currentPath = path;
  m_picturePath = m_pictureTemplate;
  m_recording = true;
  m_justOpened = true;
  m_lastKey = QVFrameBlock();
  return 0;
}

// The names and the limit are reset before the running check, the backup block after it, so a
// recording that goes on keeps its block.
int CStreamRecorder::Start(const QVFILE_INFO& info) {
  ResetNames();
  m_maxBytes = 0;
  if (m_recording) return 0;
  if (!info.filePath) return -1;
  m_backup.reset();
  m_pictureTemplate = info.picturePath ? info.picturePath : "";
  m_atDecoder = info.recordAtDecoder != 0;
  const int rc = Open(info.filePath);
  if (rc != 0) m_pictureTemplate.clear();
  return rc;
}

int CStreamRecorder::StartEx(const QVFILE_INFO_EX& info) {
  // Widened before multiplying: 4096 MB is 4294967296 bytes, more than 32 bits hold. Zero or less
  // means no limit.
  m_maxBytes = info.maxFileSizeMB > 0 ? int64_t(info.maxFileSizeMB) * kBytesPerMiB : 0;
  m_backup.reset();
  if (info.backupBlock) {
    m_backup = std::make_unique<backupspecialinfo_t>();
    // Copied because files opened later by a switch or split need the block too; the caller's
    // block must be at least this large.
    std::memcpy(m_backup.get(), info.backupBlock, sizeof *m_backup);
  }
  ResetNames();
  if (m_recording) return 0;
  if (!info.filePath) return -1;
  m_pictureTemplate = info.picturePath ? info.picturePath : "";
  m_atDecoder = false;
  const int rc = Open(info.filePath);
  if (rc != 0) m_pictureTemplate.clear();
  return rc;
}

// Without a running recording this returns null and leaves begin and end as they were, but a
// pending switch is still dropped.
std::unique_ptr<CBaseRecordFile> CStreamRecorder::Stop(uint64_t& begin, uint64_t& end) {
  std::unique_ptr<CBaseRecordFile> file;
  if (m_recording) {
    if (m_file) m_file->GetTimeRange(&begin, &end);
    file = std::move(m_file);
    m_recording = false;
  }
  m_justOpened = true;
  m_maxBytes = 0;
  m_switchPending = false;
  m_lastKey = QVFrameBlock();
  ResetNames();
  return file;
}

void CStreamRecorder::TimeRange(uint64_t& begin, uint64_t& end) const {
  if (m_recording && m_file) m_file->GetTimeRange(&begin, &end);
}

// Just notes the request; Record carries it out at the next frame that can start a file.
int CStreamRecorder::Switch(const char* path, int value) {
  if (m_switchPending) return -1;
  m_switchPath = path ? path : "";
  m_switchValue = value;
  m_switchPending = true;
  return 0;
}

void CStreamRecorder::ForgetLimits() {
  m_maxBytes = 0;
  m_backup.reset();
  ResetNames();
}

// The recorder's own key frame is tried before keptKey. The result points into one of the two, so
// it must not be used after that block is replaced.
const QVFrameBlock* CStreamRecorder::ReferenceOf(const QVFrameHead& v, const QVFrameBlock& keptKey) const {
  uint32_t referenced = 0;
  if (!QVReferencedFrameNo(v, &referenced)) return nullptr;
  for (const QVFrameBlock* key : {&m_lastKey, &keptKey})
    if (key->Valid() && key->Head()->FrameNo == referenced) return key;
  return nullptr;
}

// The new file is opened before the old one is given up, so a failure leaves m_file and the byte
// count untouched.
bool CStreamRecorder::OpenReplacement(const std::string& path, RecordWork& work) {
  std::unique_ptr<CBaseRecordFile> next = CreateRecordFileForName(path.c_str());
  if (!next || next->Open(path.c_str(), false, nullptr, false, m_backup.get()) != kRecordOk) {
    // The old file goes on; the change is tried again at the next key frame.
    work.codes.push_back(QVPLAY_MSG_RECORD_OPEN_FAIL);
    return false;
  }
  work.retired.push_back(std::move(m_file));
  m_file = std::move(next);
  m_bytesWritten = 0;
  m_justOpened = true;
  return true;
}

// The request stays pending until an open succeeds, and Switch refuses new ones meanwhile.
// m_picturePath is not set here, so the new file gets a picture only if one was still waiting.
void CStreamRecorder::SwitchFile(RecordWork& work) {
  if (!OpenReplacement(m_switchPath, work)) return;
  m_currentPath = m_switchPath;
  m_switchPending = false;
  // The caller learns that the old file is complete: the codes go out after
  // the retired files were closed.
  work.codes.push_back(QVPLAY_MSG_RECORD_SWITCHED);
}

void CStreamRecorder::SplitFile(const QVFrameHead& head, RecordWork& work) {
  if (!OpenReplacement(SplitFileName(m_currentPath, head.Time), work)) return;
  // The current path stays: every split file is named after the first one.
  m_picturePath = m_pictureTemplate.empty() ? "" : SplitFileName(m_pictureTemplate, head.Time);
}

// The byte count grows by what WriteFrame leaves in size. A failed write adds nothing and keeps
// the file open, so the next frame is tried again.
bool CStreamRecorder::WriteOne(const uint8_t* frame, size_t length, RecordWork& work) {
  uint32_t size = static_cast<uint32_t>(length);
  const int rc = m_file->WriteFrame(frame, &size);
  if (rc == kRecordFailed) {
    work.codes.push_back(QVPLAY_MSG_RECORD_WRITE_FAIL);
    return false;
  }
  if (rc == kRecordCrossedDay) work.crossedDay = true;
  m_bytesWritten += size;
  return true;
}

void CStreamRecorder::Record(const uint8_t* frame, size_t length, const QVFrameBlock& keptKey, RecordWork& work) {
  if (!m_recording || !m_file || !frame || length < kQVFrameHeadSize) return;
  QVFrameHead head;
  std::memcpy(&head, frame, sizeof head);
  const bool isKey = head.FrameType == kQVFrameI;
  // A "V" frame can start a file only when its reference is at hand; otherwise it is written like
  // an ordinary frame.
  const QVFrameBlock* reference = head.FrameType == kQVFrameV ? ReferenceOf(head, keptKey) : nullptr;
  const bool startsFile = isKey || reference != nullptr;

  // The switch goes first: it zeroes the byte count, so the split test below cannot replace the
  // file again for the same frame.
  if (m_switchPending && startsFile) SwitchFile(work);
  // A split comes before the key frame that calls for it, so the new file
  // begins with that key frame and no group of pictures is lost.
  if (m_maxBytes != 0 && m_bytesWritten > m_maxBytes && isKey && !m_currentPath.empty()) SplitFile(head, work);

  // Read after the switch and split, since both set m_justOpened for the new file.
  const bool firstKey = m_justOpened && startsFile;
  // A file that starts on a "V" frame gets its reference "I" frame first.
  if (firstKey && reference != nullptr) WriteOne(reference->Bytes(), reference->Length(), work);
  WriteOne(frame, length, work);
  // This cannot invalidate reference, which is null for an "I" frame.
  if (isKey) m_lastKey = QVFrameBlock::Copy(frame, length);
  if (!firstKey) return;
  m_justOpened = false;
  if (m_picturePath.empty()) return;
  // The frames are copied because they are decoded after the mutex is released, when the caller's
  // buffer and m_lastKey may have changed.
  work.pictureFrames.clear();
  if (reference != nullptr) work.pictureFrames.push_back(QVFrameBlock::Copy(reference->Bytes(), reference->Length()));
  work.pictureFrames.push_back(QVFrameBlock::Copy(frame, length));
  work.picturePath = m_picturePath;
  // Emptied so that later key frames of this file do not save the picture again.
  m_picturePath.clear();
}
