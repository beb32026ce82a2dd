// Results of every decode operation and the ownership of delivered pictures,
// shared by the decoder classes and the libavcodec driver beneath them.
#pragma once

enum QVDecodeResult {
  kQvDecodeOk = 0,            // a picture was delivered
  kQvDecodeFailed = -1,       // refused or failed
  kQvDecodeNoDecoder = -2,    // the library decoder could not be created or opened
  kQvDecodeNoPicture = -3,    // no picture yet (decoder delay); not an error
};

// How a delivered picture's planes are owned.
enum class QVPictureOwnership {
  // The planes belong to the decoder and stay valid until its next call.
  kBorrowed,
  // The picture holds its own reference (pDecFrame set); the receiver gives it
  // back with CBaseDecoder::ReleasePicture and may keep it across calls.
  kLent,
};
