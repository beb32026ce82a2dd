// The device's two alarm channels on session sockets: alarm information
// streams (a live-stream open, MsgType 71, with stream type 5, after which
// report frames go out as packs) and alarm parameter sessions (MsgType 282,
// then JSON texts, MsgType 283, both ways and heartbeats, MsgType 32).
// Reports and texts are sent on command; what the client sends is kept, and
// a picture page request is answered (DevSimPicturePages.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimFaceLibrary.h"
#include "devsim/DevSimFaceReport.h"
#include "devsim/DevSimPicturePages.h"
#include "sdk/net/msg/MsgBuf.h"

namespace devsim {

using namespace qvnet;

class Link;

constexpr uint8_t kStreamTypeAlarmInfo = 5;

class AlarmChannels {
 public:
  // ---- Alarm information ------------------------------------------------
  // Accepts the open (already checked) and keeps the stream until the client
  // closes it, its login ends or the instance stops.
  void RunInfoStream(Link& link, const MsgHeadWrap& open, const std::shared_ptr<Link>& login);
  // One report frame (40-byte frame header whose bytes 32-39 begin with the
  // report type and version, then `data`) as packs on every open stream.
  // frameType is 'I' for a report; others let tests send what a client must
  // drop. Returns the number of streams it went to.
  size_t SendReport(uint8_t frameType, uint8_t reportType, uint8_t version, const std::vector<uint8_t>& data,
                    uint32_t packBytes);
  // A face snapshot report (report type 0, its version) on every open
  // stream; kept with the others sent. Returns the number of streams.
  size_t SendFaceReport(const FaceReport& report, uint32_t packBytes);
  std::vector<FaceReport> FaceReportsSent() const;
  size_t InfoStreams() const;
  uint64_t InfoOpens() const { return m_infoOpens.load(); }

  // ---- Alarm parameters -------------------------------------------------
  void RunParamSession(Link& link, const MsgBuf& open, const std::shared_ptr<Link>& login);
  // A MsgType 283 text to every open session; the number of sessions.
  size_t PushText(const std::string& text);
  std::vector<std::string> TextsReceived() const;
  size_t ParamSessions() const;
  uint64_t ParamOpens() const { return m_paramOpens.load(); }
  uint64_t HeartbeatsReceived() const { return m_heartbeats.load(); }
  // While off, heartbeats are received but not answered.
  void SetAnswerHeartbeats(bool on) { m_answerHeartbeats = on; }
  // Picture page requests (texts of msgType "PIC_getPicture") are answered
  // on their session with this result; 0 answers with the pictures.
  void SetPicturePageResult(int result) { m_picturePageResult = result; }
  // Every picture page answered, in order.
  std::vector<PicturePageServed> PicturePagesServed() const;
  // The face library that answers the face requests ("AI_..." texts).
  FaceLibrary& Faces() { return m_faces; }

 private:
  struct InfoStream;
  void RemoveInfoStream(const InfoStream* stream);
  void RemoveParamSession(const Link* link);
  // Answers a picture page request on its session; false for other texts.
  bool AnswerPicturePage(Link& link, const std::string& text);
  // Answers a face request on its session; false for other texts.
  bool AnswerFaceRequest(Link& link, const std::string& text);

  mutable std::mutex m_mutex;
  std::vector<std::shared_ptr<InfoStream>> m_infoStreams;
  std::vector<Link*> m_paramSessions;
  std::vector<std::string> m_texts;
  std::vector<FaceReport> m_faceReports;
  std::vector<PicturePageServed> m_picturePages;
  FaceLibrary m_faces;
  std::atomic<int> m_picturePageResult{0};
  uint32_t m_pushSeq = 0;
  std::atomic<uint64_t> m_infoOpens{0}, m_paramOpens{0}, m_heartbeats{0};
  std::atomic<bool> m_answerHeartbeats{true};
};

}  // namespace devsim
