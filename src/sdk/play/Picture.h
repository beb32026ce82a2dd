// A decoded picture of a play instance: the header of the
// frame it came from, the decoded-picture record and, for a copied picture,
// its own I420 pixels. A picture that refers to a frame lent by the decoder
// has no pixels of its own and gives the frame back when it is released.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/base/QVFrameHead.h"

class QVPreparedPicture;

struct QVPicture {
  QVFrameHead head;
  QVDecFrame dec;
  std::unique_ptr<uint8_t[]> pixels;  // null for a lent picture
  // The picture scaled to its view's size right after decoding, or null.
  std::shared_ptr<const QVPreparedPicture> prepared;
};

struct QVPictureDeleter {
  void operator()(QVPicture* picture) const;
};
using QVPicturePtr = std::unique_ptr<QVPicture, QVPictureDeleter>;

// Releases either kind of picture (a lent decoder frame goes back to it).
void QVFreePicture(QVPicture* picture);

// Takes a decoded picture: a lent one (pDecFrame set) is referred to, any
// other is copied into I420 of its own (from planar or semi-planar input;
// chroma planes of (w+1)/2 x (h+1)/2). Null when memory runs out; a lent
// frame is then given back.
QVPicturePtr QvMakePicture(const QVFrameHead& head, const QVDecFrame& decoded);

// A picture with its own I420 pixels (contents undefined); null when memory
// runs out.
QVPicturePtr QvAllocPicture(const QVFrameHead& head, int width, int height);
// A copy with pixels of its own of any picture (lent ones included).
QVPicturePtr QvCopyPicture(const QVPicture& picture);

// A w x h I420 picture filled with one colour, with a player-built header.
QVPicturePtr QvMakeSolidPicture(uint16_t width, uint16_t height, uint8_t y, uint8_t u, uint8_t v);
