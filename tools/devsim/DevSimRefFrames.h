// "V" frames in the simulator's H.264 loops: pictures inside a GOP that
// refer back to the GOP's key frame alone, so that a player can start there
// with just the key frame in front (as recorders send after a seek, or as a
// recording that begins on such a frame is written).
//
// libx264 offers no such reference, so the loop is built from several
// encodings: each run of a GOP that starts with a V frame is encoded after a
// copy of the GOP's key frame (x264 encodes that copy exactly as it did in
// the GOP), the copy is left out, and the slice headers are rewritten:
// - the key frame becomes a long-term reference (it stays in the decoded
//   picture buffer however many pictures follow);
// - each V frame takes the long-term key frame as its only reference and
//   every picture gets the frame number (and picture order count) of its
//   place in the GOP;
// - the sequence allows gaps in frame numbers (a player that skips from the
//   key frame to a V frame meets one) and two reference frames.
// The pictures of the runs are those of an ordinary encoding of the same
// pictures, so the loop still shows the channel and its counters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devsim/DevSimEncoder.h"

namespace devsim {

// Encodes pictures (loop indices) with a fresh encoder, the first as a key
// frame; one access unit each.
using EncodePictures =
    std::function<bool(const std::vector<uint32_t>& pictures, std::vector<EncodedFrame>& out, std::string& error)>;

// The frames of a loop of `frames` pictures with a key frame every gop and a
// V frame every `interval` pictures between (interval 2 .. gop - 1).
bool BuildLoopWithVFrames(uint32_t frames, uint32_t gop, uint32_t interval, const EncodePictures& encode,
                          std::vector<EncodedFrame>& out, std::string& error);

}  // namespace devsim
