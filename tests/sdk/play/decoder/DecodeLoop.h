// Decodes a run of frames the way the stream pipeline does: the old decoder
// is drained before it is replaced, and the last one at the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fixtures/MediaFixtures.h"
#include "sdk/play/PlayTestUtil.h"
#include "sdk/play/decoder/VideoDecodeWrapper.h"

struct DecodedPicture {
  std::string md5;
  QVFrameHead head;
  int width;
  int height;
};

inline std::vector<DecodedPicture> decodeAll(
    const std::vector<qvtest::MediaFrame>& frames, QVPictureOwnership ownership,
    const std::function<void(QVFrameHead&, size_t)>& edit = nullptr) {
  CVideoDecodeWrapper wrapper(ownership);
  std::vector<DecodedPicture> out;
  std::vector<QVDecFrame> lent;
  auto keep = [&](QVDecFrame& pic) {
    out.push_back({qvtest::PictureMd5(pic), wrapper.PictureHead(), pic.width, pic.height});
    if (ownership == QVPictureOwnership::kLent) lent.push_back(pic);
  };
  QVDecFrame pic{};
  for (size_t i = 0; i < frames.size(); ++i) {
    std::vector<uint8_t> block = qvplaytest::paddedBlock(frames[i]);
    QVFrameHead* head = reinterpret_cast<QVFrameHead*>(block.data());
    if (edit) edit(*head, i);
    if (wrapper.WouldReplaceDecoder(head))
      while (wrapper.Drain(&pic) == kQvDecodeOk) keep(pic);
    if (wrapper.DecodeVideoFrame(head, &pic, true) == kQvDecodeOk) keep(pic);
  }
  while (wrapper.Drain(&pic) == kQvDecodeOk) keep(pic);
  if (ownership == QVPictureOwnership::kLent) {
    // Lent pictures stay valid after the decoder went on (and went away):
    // their digests taken now must equal those taken on arrival.
    wrapper.ReleaseDecoder();
    for (size_t i = 0; i < lent.size(); ++i) {
      if (qvtest::PictureMd5(lent[i]) != out[i].md5) out[i].md5 = "changed after delivery";
      CBaseDecoder::ReleasePicture(&lent[i]);
    }
  }
  return out;
}
