// Makes the hand-over of a posted event visible to ThreadSanitizer. Qt's
// event queue is built without it, so an event written on a worker thread
// and read by its receiver on the main thread would look like a race: the
// poster releases the event, and the receiving side acquires it before
// anything of it is read (before delivery, and in the destructors of our
// events for events deleted undelivered). No effect in other builds.
#pragma once

// Everything written to the event so far happens before its receiver reads it.
void qvHandOverRelease(const void* event);
// The reading side: pairs with qvHandOverRelease on the same event.
void qvHandOverAcquire(const void* event);
