// A device block written straight as the answer text of its JSON object:
// the bytes FastJsonWriter gives the object BlockToJson builds (members in
// ascending byte order of their keys), without building it. A large page's
// answer holds hundreds of thousands of values; a Json::Value of each cost
// most of the page's answer time.
//
// The members' order is worked out once per layout, then each block of the
// answer is written with it. One or two further members may join the
// fields (an element's "ch", a leading block's list, a week a page adds to
// each element), written by the caller at their place and taking the place
// of a field of the same key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wrapper/common/FastJsonWriter.h"
#include "wrapper/param/ParamCodecs.h"
#include "wrapper/param/ParamSchema.h"

namespace qvwrapper {

class ParamBlockText {
 public:
  using Extra = std::function<void(FastJsonWriter&)>;

  // The layout of `fields`; `extraKey` and `secondKey`, when given, are the
  // further members'.
  ParamBlockText(const ParamField* fields, uint32_t count, const char* extraKey = nullptr,
                 const char* secondKey = nullptr);
  ~ParamBlockText();
  ParamBlockText(const ParamBlockText&) = delete;
  ParamBlockText& operator=(const ParamBlockText&) = delete;

  // The object of `block`; `extra` and `second` write the further members'
  // values.
  void Write(const uint8_t* block, size_t size, const ParamCodecContext& context, FastJsonWriter& out,
             const Extra* extra = nullptr, const Extra* second = nullptr) const;

 private:
  // What writes a member: a field's value, the motion area's grid or its
  // rectangles, or one of the caller's further members.
  enum class Source : uint8_t { Field, AreaGrid, AreaRect, Extra, Second };
  struct Writer {
    Source source;
    const ParamField* field;
    std::shared_ptr<const ParamBlockText> nested;  // a record's own layout
    std::string lo, hi;                            // a schedule's day keys
  };
  struct Member {
    std::string key;
    std::vector<Writer> writers;  // the last one that writes wins, as assignments in field order do
  };

  bool Writes(const Writer& w, size_t size, const ParamCodecContext& context) const;
  void Value(const Writer& w, const uint8_t* block, size_t size, const ParamCodecContext& context,
             FastJsonWriter& out, const Extra* extra, const Extra* second) const;
  void Entry(const uint8_t* p, const Writer& w, const ParamCodecContext& context, FastJsonWriter& out) const;
  void Array(const uint8_t* p, const Writer& w, uint32_t entries, const ParamCodecContext& context,
             FastJsonWriter& out) const;

  std::vector<Member> m_members;
};

}  // namespace qvwrapper
