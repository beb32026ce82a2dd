// Hands the heap that a closed web view freed back to the system. The
// engine's browser side allocates on many threads, each with an arena of
// the C library's own; what a closed page frees stays mapped in those
// arenas, so every open and close of the device pages grew the process by
// freed memory nobody used again (the heap in use stayed flat). Trimming
// returns the free pages of every arena: once as the view goes, and once
// more when the engine's own threads have finished their part of the
// teardown. Main thread only.
#pragma once

class QVWebHeapTrim {
 public:
  // The engine's threads finish a page's teardown well within this time.
  static constexpr int kSettleMs = 1000;

  // Releases now and again after kSettleMs.
  static void afterViewClosed();
  // Returns the free pages of every arena to the system now; false where
  // the C library has no such call.
  static bool releaseFreedHeap();
};
