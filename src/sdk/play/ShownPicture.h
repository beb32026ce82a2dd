// The pictures a stream play instance shows besides its picture queue: the
// current picture (shown last, shown again while paused or waiting), the
// still picture (shown until the first decoded picture; never released by
// the pipeline) and the black picture of mode 49.
//
// Lock: its own picture mutex, taken alone or inside the instance's frame
// mutex. Only the render task replaces the current picture while the
// instance plays, so the pointer it reads stays valid until its next step.
#pragma once

#include <cstdint>
#include <mutex>

#include "sdk/play/Picture.h"

class CShownPicture {
 public:
  static constexpr int kBlackSize = 32;

  CShownPicture();

  bool HasCurrent();
  // The current picture, null when none.
  QVPicture* Current();
  // The current picture, else the still picture, else null.
  QVPicture* CurrentOrStill();
  // The Time of the current picture when it is a decoded one.
  bool DecodedTime(uint64_t* time);
  void MakeCurrent(QVPicturePtr picture);
  // Makes the still picture current; false when there is none.
  bool ShowStill();
  bool IsStill(const QVPicture* picture);
  // Changes whenever another picture becomes the current one.
  uint64_t Generation();
  QVPicture* Black() const { return m_black.get(); }
  // Replaces the still picture (null: none). A still picture on screen stays
  // alive until it is replaced there, as the render task may be showing it.
  void SetStill(QVPicturePtr still);
  // A copy with pixels of its own of the current picture when it is a
  // decoded one; null when there is none (or no memory, *outOfMemory set).
  QVPicturePtr CopyCurrentDecoded(bool* outOfMemory);
  // Forgets the current and the still picture (the instance goes away).
  void Release();

 private:
  std::mutex m_mutex;
  QVPicture* m_current = nullptr;  // m_currentOwned, or the still picture
  QVPicturePtr m_currentOwned;
  QVPicturePtr m_still;
  QVPicturePtr m_formerStill;  // replaced while it was the current picture
  uint64_t m_generation = 0;
  const QVPicturePtr m_black;
};
