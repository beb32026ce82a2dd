#include "events/EventHandOver.h"

#if defined(__SANITIZE_THREAD__)
#define QV_TSAN_HANDOVER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_TSAN_HANDOVER 1
#endif
#endif

#ifdef QV_TSAN_HANDOVER

#include <qnamespace.h>  // QInternal

extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);

void qvHandOverRelease(const void* event) { __tsan_release(const_cast<void*>(event)); }

void qvHandOverAcquire(const void* event) { __tsan_acquire(const_cast<void*>(event)); }

namespace {

// Runs on the receiver's thread before Qt hands any event to its receiver
// (filters, event(), customEvent()), so every receiver is covered. An event
// that was never released here has no sync object and costs a lookup.
bool AcquireBeforeDelivery(void** data) {
  qvHandOverAcquire(data[1]);
  return false;  // deliver as usual
}

// Registered before main, while the program has one thread.
const bool s_registered = QInternal::registerCallback(QInternal::EventNotifyCallback, &AcquireBeforeDelivery);

}  // namespace

// Qt's libraries are not instrumented: their own locking (the event queue's
// mutex among others) is invisible, so the memory operations they make are
// left out of the analysis. Our code's accesses stay checked.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt5Core.so.5\n"
         "called_from_lib:libQt5Gui.so.5\n"
         "called_from_lib:libglib-2.0.so.0\n";
}

#else

void qvHandOverRelease(const void*) {}
void qvHandOverAcquire(const void*) {}

#endif
