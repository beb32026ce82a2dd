/*
 * Builds an H.264 loop in which some frames, the V frames, refer straight to the key frame of
 * their GOP, so they can be decoded without the frames between. BuildLoopWithVFrames has each run
 * of pictures encoded separately behind the key frame and joins the results. LoopRewriter then
 * edits the bitstream so that the runs form one sequence: the SPS allows two references, the key
 * frame becomes a long-term reference, and slice headers get new frame numbers and order counts.
 * Headers are read bit by bit and written anew; the coded picture data is copied. Parameter sets
 * must come before the slices that use them.
 */
#include "devsim/DevSimRefFrames.h"

#include <algorithm>
#include <cstring>

namespace devsim {
namespace {

// ---- bits of a raw byte sequence payload ------------------------------------------------

class BitReader {
 public:
  // endBit is the position of the stop bit, so that bit is never read as data. Keeps a reference
  // to the bytes, which must outlive the reader.
  BitReader(const std::vector<uint8_t>& data, size_t endBit) : m_data(data), m_end(endBit) {}
  bool Ok() const { return m_ok; }
  size_t Pos() const { return m_pos; }
  uint32_t Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | Bit();
    return v;
  }
  uint32_t Bit() {
    if (m_pos >= m_end) {
      // The failure sticks and further reads give 0, so a parser can read a whole header and test
      // Ok() once at the end.
      m_ok = false;
      return 0;
    }
    const uint32_t b = (m_data[m_pos / 8] >> (7 - m_pos % 8)) & 1;
    ++m_pos;
    return b;
  }
  uint32_t Ue() {
    int zeros = 0;
    while (Bit() == 0 && m_ok && zeros < 32) ++zeros;
    if (!m_ok || zeros >= 32) return m_ok = false, 0;
    // Exp-Golomb code: the loop has already consumed the 1 bit. For 00101 there are two zeros, so
    // the value is 4 - 1 + binary 01 = 4.
    return (uint32_t(1) << zeros) - 1 + Bits(zeros);
  }
  int32_t Se() {
    const uint32_t k = Ue();
    // Odd codes are positive and even ones negative: 1, 2, 3, 4 stand for 1, -1, 2, -2.
    return (k & 1) ? int32_t((k + 1) / 2) : -int32_t(k / 2);
  }

 private:
  const std::vector<uint8_t>& m_data;
  size_t m_end;
  size_t m_pos = 0;
  bool m_ok = true;
};

class BitWriter {
 public:
  void Bits(int n, uint32_t v) {
    for (int i = n - 1; i >= 0; --i) Bit((v >> i) & 1);
  }
  void Bit(uint32_t b) {
    if (m_bits % 8 == 0) m_out.push_back(0);
    if (b) m_out.back() |= uint8_t(0x80 >> (m_bits % 8));
    ++m_bits;
  }
  void Ue(uint32_t v) {
    // Widened to 64 bits so that v + 1 cannot wrap. For v = 4, x is 5 and len 2: two zeros, then
    // 101.
    const uint64_t x = uint64_t(v) + 1;
    int len = 0;
    while ((x >> len) > 1) ++len;
    Bits(len, 0);
    for (int i = len; i >= 0; --i) Bit((x >> i) & 1);
  }
  void Se(int32_t v) { Ue(v > 0 ? uint32_t(2 * v - 1) : uint32_t(-2 * int64_t(v))); }
  bool Aligned() const { return m_bits % 8 == 0; }
  // The rest of r up to endBit, bit for bit.
  void Copy(BitReader& r, size_t endBit) {
    while (r.Pos() < endBit) Bit(r.Bit());
  }
  // rbsp_stop_one_bit and alignment.
  std::vector<uint8_t> Finish() {
    Bit(1);
    while (!Aligned()) Bit(0);
    return m_out;
  }

 private:
  std::vector<uint8_t> m_out;
  size_t m_bits = 0;
};

// Removes the 03 byte that the format inserts after two zero bytes, since it would shift each
// field read behind it.
std::vector<uint8_t> Unescape(const uint8_t* p, size_t n) {
  std::vector<uint8_t> out;
  out.reserve(n);
  int zeros = 0;
  for (size_t i = 0; i < n; ++i) {
    if (zeros >= 2 && p[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = p[i] == 0 ? zeros + 1 : 0;
    out.push_back(p[i]);
  }
  return out;
}

void AppendEscaped(const std::vector<uint8_t>& rbsp, std::vector<uint8_t>& out) {
  int zeros = 0;
  for (uint8_t b : rbsp) {
    // Puts the 03 back where the payload could imitate a start code: 00 00 01 becomes 00 00 03 01.
    // Rewriting moves bits, so the old positions no longer apply.
    if (zeros >= 2 && b <= 3) {
      out.push_back(3);
      zeros = 0;
    }
    zeros = b == 0 ? zeros + 1 : 0;
    out.push_back(b);
  }
}

// The position of the stop bit (the last 1 bit); 0 when there is none.
size_t StopBit(const std::vector<uint8_t>& rbsp) {
  // Trailing zero bytes are skipped. If the last non-zero byte is 0xA0 at index 4, its lowest set
  // bit is 5, and the position is 32 + 2 = 34.
  for (size_t i = rbsp.size(); i-- > 0;) {
    if (rbsp[i] == 0) continue;
    int low = 0;
    while (((rbsp[i] >> low) & 1) == 0) ++low;
    return i * 8 + (7 - low);
  }
  return 0;
}

// ---- parameter sets and slice headers ---------------------------------------------------------

struct Sps {
  uint32_t log2MaxFrameNum = 0;
  uint32_t pocType = 0;
  uint32_t log2MaxPocLsb = 0;
  bool frameMbsOnly = true;
};

struct Pps {
  bool cabac = false;
  bool bottomFieldPicOrder = false;
  bool weightedPred = false;
  bool deblockingControl = false;
  bool redundantPicCnt = false;
};

// SPS of these profiles carry extra chroma, bit depth and scaling fields; missing them would
// misread all that follows.
bool HighProfile(uint32_t profile) {
  for (uint32_t p : {100u, 110u, 122u, 244u, 44u, 83u, 86u, 118u, 128u, 138u, 139u, 134u, 135u})
    if (p == profile) return true;
  return false;
}

// Reads the SPS and writes it with two reference frames and gaps in frame
// numbers allowed.
bool RewriteSps(const std::vector<uint8_t>& rbsp, Sps& sps, std::vector<uint8_t>& out) {
  const size_t stop = StopBit(rbsp);
  BitReader r(rbsp, stop);
  BitWriter w;
  const uint32_t profile = r.Bits(8);
  w.Bits(8, profile);
  w.Bits(16, r.Bits(16));  // constraint flags, level
  w.Ue(r.Ue());            // seq_parameter_set_id
  if (HighProfile(profile)) {
    const uint32_t chroma = r.Ue();
    w.Ue(chroma);
    // Chroma format 3 (4:4:4) alone has the separate colour plane flag.
    if (chroma == 3) w.Bit(r.Bit());
    w.Ue(r.Ue());
    w.Ue(r.Ue());
    w.Bit(r.Bit());
    const uint32_t scaling = r.Bit();
    if (scaling) return false;  // not written by the simulator's encoder settings
    w.Bit(0);
  }
  const uint32_t log2FrameNum = r.Ue();
  w.Ue(log2FrameNum);
  sps.log2MaxFrameNum = log2FrameNum + 4;
  sps.pocType = r.Ue();
  w.Ue(sps.pocType);
  if (sps.pocType == 0) {
    const uint32_t log2Poc = r.Ue();
    w.Ue(log2Poc);
    sps.log2MaxPocLsb = log2Poc + 4;
  } else if (sps.pocType != 2) {
    // Type 1 adds fields that are not handled here or in the slice header.
    return false;
  }
  r.Ue();  // max_num_ref_frames
  // One reference holds the long-term key frame, the other the previous picture. With just one,
  // the next picture would have no room beside the key frame.
  w.Ue(2);
  r.Bit();  // gaps_in_frame_num_value_allowed_flag
  // Lets frame numbers jump when a player leaves out the frames between V frames.
  w.Bit(1);
  const uint32_t widthMbs = r.Ue(), heightMapUnits = r.Ue();
  w.Ue(widthMbs);
  w.Ue(heightMapUnits);
  sps.frameMbsOnly = r.Bit() != 0;
  w.Bit(sps.frameMbsOnly);
  w.Copy(r, stop);
  // Field coding would add flags to the slice header that RewriteSlice does not read, so it is
  // refused.
  if (!r.Ok() || !sps.frameMbsOnly) return false;
  out = w.Finish();
  return true;
}

// Only collects flags; the PPS itself goes out with the same content. Fields without a use here
// are still read to reach the later ones.
bool ReadPps(const std::vector<uint8_t>& rbsp, Pps& pps) {
  BitReader r(rbsp, StopBit(rbsp));
  r.Ue();  // pic_parameter_set_id
  r.Ue();  // seq_parameter_set_id
  pps.cabac = r.Bit() != 0;
  pps.bottomFieldPicOrder = r.Bit() != 0;
  if (r.Ue() != 0) return false;  // slice groups
  r.Ue();
  r.Ue();
  pps.weightedPred = r.Bit() != 0;
  r.Bits(2);
  r.Se();
  r.Se();
  r.Se();
  pps.deblockingControl = r.Bit() != 0;
  r.Bit();
  pps.redundantPicCnt = r.Bit() != 0;
  return r.Ok();
}

struct SliceChange {
  uint32_t frameNum = 0;
  uint32_t pocLsb = 0;
  bool longTermKey = false;    // an IDR slice: the picture becomes a long-term reference
  bool refersToKey = false;    // a V frame's slice: its only reference is the long-term key frame
};

bool RewriteSlice(const std::vector<uint8_t>& rbsp, bool idr, uint32_t nalRefIdc, const Sps& sps, const Pps& pps,
                  const SliceChange& change, std::vector<uint8_t>& out) {
  const size_t stop = StopBit(rbsp);
  BitReader r(rbsp, stop);
  BitWriter w;
  w.Ue(r.Ue());  // first_mb_in_slice
  const uint32_t sliceType = r.Ue();
  w.Ue(sliceType);
  // Types 5 to 9 repeat 0 to 4 with the promise that the whole picture has that type, so 7 counts
  // as I.
  const uint32_t kind = sliceType % 5;  // 0 P, 1 B, 2 I, 3 SP, 4 SI
  if (kind == 1) return false;
  w.Ue(r.Ue());  // pic_parameter_set_id
  r.Bits(int(sps.log2MaxFrameNum));
  // The field holds the number modulo its range: with 4 bits, frame 20 is written as 4.
  w.Bits(int(sps.log2MaxFrameNum), change.frameNum % (1u << sps.log2MaxFrameNum));
  if (idr) w.Ue(r.Ue());  // idr_pic_id
  if (sps.pocType == 0) {
    r.Bits(int(sps.log2MaxPocLsb));
    w.Bits(int(sps.log2MaxPocLsb), change.pocLsb % (1u << sps.log2MaxPocLsb));
    if (pps.bottomFieldPicOrder) w.Se(r.Se());
  }
  if (pps.redundantPicCnt) w.Ue(r.Ue());
  const bool predicted = kind == 0 || kind == 3;
  if (predicted) {
    const uint32_t override = r.Bit();
    w.Bit(override);
    if (override) w.Ue(r.Ue());
  }
  if (kind != 2 && kind != 4) {
    // ref_pic_list_modification_flag_l0 and its entries.
    BitWriter original;
    const uint32_t modified = r.Bit();
    original.Bit(modified);
    if (modified) {
      // Operation 3 closes the list. The Ok() test ends the loop on truncated data, where Ue()
      // would return 0 for ever.
      for (uint32_t idc = r.Ue();; idc = r.Ue()) {
        original.Ue(idc);
        if (idc == 3 || !r.Ok()) break;
        original.Ue(r.Ue());
      }
    }
    // The encoder saw the key frame directly before this picture, so its reference index 0 means
    // the key frame. In the joined stream index 0 would be the previous frame; this list puts the
    // key frame first again.
    if (change.refersToKey) {
      w.Bit(1);
      w.Ue(2);  // long_term_pic_num follows
      w.Ue(0);  // the key frame's
      w.Ue(3);
    } else {
      // Copied as read (no modification in the encoder's output).
      if (modified) return false;
      w.Bit(0);
    }
  }
  // A weight table would follow here, and it is not parsed.
  if (pps.weightedPred && predicted) return false;
  // Marking syntax exists just in units with a non-zero nal_ref_idc.
  if (nalRefIdc != 0) {
    if (idr) {
      w.Bit(r.Bit());  // no_output_of_prior_pics_flag
      r.Bit();         // long_term_reference_flag
      // As a long-term reference the key frame is not pushed out by the sliding window, so later V
      // frames still find it.
      w.Bit(change.longTermKey);
    } else {
      const uint32_t adaptive = r.Bit();
      if (adaptive) return false;  // the encoder marks by sliding window only
      w.Bit(0);
    }
  }
  if (pps.cabac && kind != 2 && kind != 4) w.Ue(r.Ue());  // cabac_init_idc
  w.Se(r.Se());                                           // slice_qp_delta
  if (kind == 3 || kind == 4) {
    if (kind == 3) w.Bit(r.Bit());
    w.Se(r.Se());
  }
  if (pps.deblockingControl) {
    const uint32_t disable = r.Ue();
    w.Ue(disable);
    // The value 1 turns deblocking off, and then no offsets follow.
    if (disable != 1) {
      w.Se(r.Se());
      w.Se(r.Se());
    }
  }
  if (!r.Ok()) return false;
  // The new header may differ in length, so reader and writer reach their byte boundaries
  // separately. Without CABAC the data follows the header at whatever bit it ends.
  if (pps.cabac) {
    // The arithmetic-coded data starts on a byte boundary after one bits.
    while (r.Pos() % 8 != 0) r.Bit();
    while (!w.Aligned()) w.Bit(1);
  }
  w.Copy(r, stop);
  out = w.Finish();
  return r.Ok();
}

// ---- access units --------------------------------------------------------------------------------

struct NalUnit {
  const uint8_t* data;
  size_t size;
};

std::vector<NalUnit> SplitUnits(const std::vector<uint8_t>& au) {
  std::vector<NalUnit> units;
  std::vector<size_t> starts;
  // Units must be separated by four-byte start codes; a three-byte code does not split them.
  for (size_t i = 0; i + 3 < au.size(); ++i)
    if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 0 && au[i + 3] == 1) {
      starts.push_back(i + 4);
      i += 3;
    }
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] - 4 : au.size();
    // Dropping empty units lets Rewrite read the header byte unchecked. The pointers refer into
    // au, which must stay alive.
    if (end > starts[k]) units.push_back({au.data() + starts[k], end - starts[k]});
  }
  return units;
}

// Keeps the last SPS and PPS across access units, because predicted frames may come without their
// own. Later runs are parsed with those of the kept key frame, so each encode call must use the
// same settings.
class LoopRewriter {
 public:
  // Rewrites one access unit for its place in the GOP.
  bool Rewrite(const std::vector<uint8_t>& au, const SliceChange& change, std::vector<uint8_t>& out,
               std::string& error) {
    out.clear();
    for (const NalUnit& unit : SplitUnits(au)) {
      const uint8_t header = unit.data[0];
      const uint32_t type = header & 0x1F;
      const std::vector<uint8_t> rbsp = Unescape(unit.data + 1, unit.size - 1);
      std::vector<uint8_t> rewritten;
      bool ok = true;
      if (type == 7) {
        ok = RewriteSps(rbsp, m_sps, rewritten);
        m_haveSps = ok;
      } else if (type == 8) {
        ok = ReadPps(rbsp, m_pps);
        m_havePps = ok;
        rewritten = rbsp;
      } else if (type == 1 || type == 5) {
        // The top bits of the header byte give nal_ref_idc, and type 5 is an IDR slice.
        ok = m_haveSps && m_havePps && RewriteSlice(rbsp, type == 5, header >> 5, m_sps, m_pps, change, rewritten);
      } else {
        rewritten = rbsp;
      }
      if (!ok) {
        error = "cannot rewrite NAL unit type " + std::to_string(type) + " for reference frames";
        return false;
      }
      const uint8_t code[4] = {0, 0, 0, 1};
      out.insert(out.end(), code, code + 4);
      out.push_back(header);
      AppendEscaped(rewritten, out);
    }
    return true;
  }

 private:
  Sps m_sps;
  Pps m_pps;
  bool m_haveSps = false;
  bool m_havePps = false;
};

}  // namespace

bool BuildLoopWithVFrames(uint32_t frames, uint32_t gop, uint32_t interval, const EncodePictures& encode,
                          std::vector<EncodedFrame>& out, std::string& error) {
  // The order matters: gop 0 already fails the second test, so the modulo never divides by zero.
  if (interval < 2 || interval >= gop || frames % gop != 0) {
    error = "V frames need an interval from 2 to gop - 1";
    return false;
  }
  out.clear();
  LoopRewriter rewriter;
  for (uint32_t start = 0; start < frames; start += gop) {
    for (uint32_t run = 0; run < gop; run += interval) {
      // The run's pictures; every run after the first behind the key frame.
      std::vector<uint32_t> pictures;
      // With gop 25 and interval 5, the first run encodes pictures 0 to 4 and the second 0, 5, 6,
      // 7, 8, 9. Picture 5 is thereby predicted from the key frame alone.
      if (run != 0) pictures.push_back(start);
      for (uint32_t p = run; p < std::min(run + interval, gop); ++p) pictures.push_back(start + p);
      std::vector<EncodedFrame> encoded;
      if (!encode(pictures, encoded, error)) return false;
      if (encoded.size() != pictures.size()) {
        error = "the encoder returned " + std::to_string(encoded.size()) + " frames for " +
                std::to_string(pictures.size());
        return false;
      }
      for (size_t i = 0; i < encoded.size(); ++i) {
        // The key frame in front of a later run is the GOP's own: not sent twice.
        if (run != 0 && i == 0) continue;
        // Skips the extra key frame in the count: in the run at 5, encoded frame 1 gets place 5.
        const uint32_t place = run + static_cast<uint32_t>(run != 0 ? i - 1 : i);
        SliceChange change;
        // The encoder numbered each run from its own start, so picture 5 was its frame 1. Numbers
        // by place in the GOP join the runs; order counts go up by two per frame.
        change.frameNum = place;
        change.pocLsb = 2 * place;
        change.longTermKey = place == 0;
        change.refersToKey = run != 0 && place == run;
        EncodedFrame frame;
        frame.key = place == 0;
        // Distance back to the key frame, 5 for the V frame at place 5. It is 0 for key frames and
        // for frames predicted from their predecessor.
        frame.refDistance = change.refersToKey ? static_cast<uint16_t>(place) : 0;
        if (!rewriter.Rewrite(encoded[i].data, change, frame.data, error)) return false;
        out.push_back(std::move(frame));
      }
    }
  }
  return true;
}

}  // namespace devsim
