// The file conversion session: one local record file rewritten into another
// container (the target's name decides which) by the player's conversion,
// with its progress as {"progress": n} texts (rising multiples of 10, 100 at
// the end, -1 once when the target cannot be written). It belongs to no
// device; its caller owns it.
//
// Threads: start and stop run on the caller's thread, the progress on the
// player's conversion task, which reads only the running flag and the
// receiver. A stop (and so the destructor) clears the flag and waits for
// the conversion to end before the player and the receiver go, so no
// progress ever reaches a freed session. Not to be stopped from inside its
// own progress callback.
#pragma once

#include <atomic>

#include "wrapper/QVWrapperTypes.h"
#include "wrapper/sessions/base_instance.h"

class convert_file_type : public base_instance {
 public:
  convert_file_type();
  ~convert_file_type() override;  // stops a running conversion first

  // Reads "source file" and "target file". 0 converting, -3 the JSON does
  // not parse, -1 the player could not start the conversion (no player
  // instance is left behind then).
  int start(const char* json, qv_json_callback callback, void* user);
  int stop() override;

  static void CONVERT_STATUS_CALLBACK_FUN(int value, void* user);

 private:
  std::atomic<qv_json_callback> callback_{nullptr};
  std::atomic<void*> user_{nullptr};
};
