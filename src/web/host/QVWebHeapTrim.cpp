/*
 * Trims the C heap twice per call, at once and again from a single-shot timer, through one shared
 * function that merely returns false when built without glibc.
 */
#include "web/host/QVWebHeapTrim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "web/WebLog.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void QVWebHeapTrim::afterViewClosed() {
  releaseFreedHeap();
  // Tied to the application object: no release runs once it is gone.
  QTimer::singleShot(kSettleMs, QCoreApplication::instance(), [] { releaseFreedHeap(); });
}

bool QVWebHeapTrim::releaseFreedHeap() {
#if defined(__GLIBC__)
  QElapsedTimer clock;
  clock.start();
  // An argument of 0 keeps no spare room at the heap's top.
  const bool released = ::malloc_trim(0) != 0;
  qCDebug(lcWeb) << "web heap trimmed:" << (released ? "pages released" : "nothing to release") << "in"
                 << clock.nsecsElapsed() / 1000 << "us";
  return true;
#else
  return false;
#endif
}
