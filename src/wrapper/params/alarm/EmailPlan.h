// Page 578, the e-mail schedules: per channel a week for each mail kind on
// its bit of the slot bytes, and one device-wide event week in the leading
// block. The answer is the list of channels, each carrying the device-wide
// "Event" week; a save takes "Event" from element 0 alone.
//
// "WUDAlarm2" reads the same bit as "Pir" (the devices never gave it one of
// its own): it is answered as the Pir week and never written, and a save in
// which it differs from the week stored for "Pir" is logged. Bits no key
// maps (bit 7 of every slot byte) go back as the device sent them.
//
// The answer is written straight from the blocks and a plain save text read
// as a tree; the JSON values' way stays for the rest, with the same bytes
// and results.
#pragma once

#include <cstdint>

#include "wrapper/param/DirectHooksPage.h"

namespace qvwrapper {

class EmailPlan : public DirectHooksPage<EmailPlan> {
 public:
  static constexpr int32_t kKey = 578;

  EmailPlan();

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  void WriteAnswer(const ParamCache& blocks, const ParamCodecContext& context, FastJsonWriter& out) const override;

 private:
  friend class DirectHooksPage<EmailPlan>;
  // The save of a text's value or its tree.
  template <class V>
  bool SaveText(const V& root, ParamCache& blocks, const ParamCodecContext& context, ParamFault& fault) const;
  // Logs each element whose "WUDAlarm2" differs from its block's Pir week.
  template <class V>
  void NoteAliasMismatch(const V& root, const ParamCache& blocks, const ParamCodecContext& context) const;
};

}  // namespace qvwrapper
