// What both thumbnail sessions share: the copied items, the folder, and the
// receive task, which asks the device for one picture per remaining item
// (MsgType 811 or 812) on a socket of its own and reads its answers: an
// answer record per item (a pack of PackType 5), followed by the picture as
// one frame when the device has one, and an end mark (PackType 3). Up to
// three attempts; each asks only for the items not yet answered.
//
// A picture that arrives without an answer, or whose size is not the one
// announced, breaks the exchange: the attempt ends there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/picture/SessionTask.h"
#include "sdk/net/picture/ThumbnailWire.h"

namespace qvnet {

class ThumbnailSession {
 public:
  virtual ~ThumbnailSession() = default;
  ThumbnailSession(const ThumbnailSession&) = delete;
  ThumbnailSession& operator=(const ThumbnailSession&) = delete;

 protected:
  // `slots` from CopyThumbnailItems; `folder` exists.
  ThumbnailSession(DevConnection& connection, const ThumbnailKind& kind, std::vector<uint8_t> slots,
                   std::string folder);

  // The receive task's body; ends with OnFinished. Sessions start it with
  // m_task.Start.
  void RecvFun();
  // Writes the picture's payload as a new file named after the current
  // millisecond; the result code (QVNetThumb*) and the path.
  uint32_t WritePicture(bool png, const uint8_t* frame, std::string& path) const;

  // Called on the receive task; a picture frame holds answer.pictureBytes bytes.
  virtual void OnNoPicture(const ThumbnailAnswer& answer) = 0;
  virtual void OnPicture(const ThumbnailAnswer& answer, const uint8_t* frame) = 0;
  virtual void OnFinished() = 0;
  // Whether the device's end mark ends the session or only the attempt.
  virtual bool EndMarkEndsSession() const = 0;

  SessionTask m_task;

 private:
  enum class AttemptEnd { Again, SessionDone };
  AttemptEnd ReceiveAnswers();
  // A line of the exchange, with the current item, in the SDK log.
  void Log(const char* what) const;

  const ThumbnailKind& m_kind;
  const std::vector<uint8_t> m_slots;
  const size_t m_count;
  const std::string m_folder;
  size_t m_index = 0;  // the first item not yet answered
};

}  // namespace qvnet
