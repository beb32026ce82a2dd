/*
 * Start records of the wrapper's sessions (live preview, remote, local and
 * synchronised playback), shared by the wrapper's device object and its C
 * interface. Every record is zeroed by the caller apart from the fields it
 * sets. Compiles as C and as C++.
 */
#ifndef QV_WRAPPER_QVWRAPPERSESSIONTYPES_H
#define QV_WRAPPER_QVWRAPPERSESSIONTYPES_H

#include <stdint.h>

#include "wrapper/QVWrapperTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A live preview. The draw callback is the player's per-picture draw
 * callback (context, user); the picture callback receives the decoded
 * pictures as the player hands them out (picture record, user). */
typedef struct _preview_param_ {
  void* device;
  const char* json;
  void* window;
  qv_json_callback status_callback;
  void* user;
  void* draw_callback;
  void* picture_callback;
  const void* picture_data; /* optional still picture shown until video comes */
  int32_t picture_size;
} _preview_param_;

/* A remote playback of a device's recordings. */
typedef struct remote_playback_param {
  void* device;
  const char* json;
  void* window;
  qv_json_callback status_callback;
  void* user;
  void* draw_callback;
} remote_playback_param;

/* A playback of local record files. */
typedef struct _local_playback_param_ {
  const char* json;
  void* window;
  qv_json_callback playback_callback;
  void* user;
  void* draw_callback;
} _local_playback_param_;

/* A synchronised playback of playback sessions started with "sync play". */
typedef struct sync_playback_param {
  void** sessions;
  int32_t count;
  qv_json_callback status_callback;
  void* user;
} sync_playback_param;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV_WRAPPER_QVWRAPPERSESSIONTYPES_H */
