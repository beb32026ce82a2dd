// Page 522, the weekly schedule of intelligent-event recording, on the
// record schedule block of message 520 (shared with the record schedule
// pages' keys, one cache per device). It reads and writes only the
// intelligent bit of each slot; every other byte goes back as queried. The
// bit lives in one of two places by the device: bit 3 of the slot bytes for
// a hybrid recorder (device type 6) whose UiType is neither '4' nor '2',
// else bit 0 of the slot words. The schema holds the slot-byte form; the
// page moves it onto the slot words where the device keeps it there.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class IntelligentPlan : public SchemaPage {
 public:
  static constexpr int32_t kKey = 522;
  static constexpr uint32_t kHybridRecorder = 6;
  static constexpr uint32_t kSlotWordsAt = 732;
  static constexpr uint32_t kSlotWordBytes = 4;

  IntelligentPlan();

  // Whether a device of this type and UiType keeps the bit in its slot bytes.
  static bool InSlotBytes(uint32_t deviceType, uint32_t uiType);

 protected:
  // This call's device keeps the bit in its slot bytes.
  virtual bool SlotBytes() const;
  ParamFieldList ItemFields() const override;

 private:
  const ParamField* bytes_;  // the schema's week: the slot bytes
  ParamField words_{};        // the same week on the slot words
};

}  // namespace qvwrapper
