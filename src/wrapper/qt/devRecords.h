// The records the application hands to a device object, and the records a
// device object keeps for the work it started: a session context stands for
// one session towards the wrapper (its address is the session's user
// pointer, so the application's draw and picture callbacks receive it and
// find their own user pointer in it).
#pragma once

#include <QString>
#include <cstdint>

#include "sdk/play/QVPlay.h"
#include "wrapper/QVVendorDispatch.h"

class QObject;
class devBase;

struct _Session_Context_ {
  QObject* receiver = nullptr;  // receiver of the session's events
  void* user = nullptr;         // context pointer of those events
  devBase* device = nullptr;    // owning device object; null for local playback
  int32_t eventType = 0;        // event type of the session's status events
  void* devHandle = nullptr;    // wrapper device; null for local playback and face sessions
};

struct _Connect_Params_ {
  QObject* receiver = nullptr;
  void* user = nullptr;
  const char* json = nullptr;  // login JSON
};

struct _Record_Params_ {
  QObject* receiver = nullptr;
  void* user = nullptr;
  const char* json = nullptr;  // record search JSON
};

struct _Stream_Params_ {
  QObject* receiver = nullptr;
  void* user = nullptr;
  const char* json = nullptr;  // request JSON
  void* wnd = nullptr;         // window to render into
  void* drawCallback = nullptr;  // the player's draw callback
  QVPlayPictureCallback pictureCallback = nullptr;
  qv_json_callback localPlayCallback = nullptr;  // status callback of a local playback
  const void* pictureData = nullptr;             // optional picture shown with the picture callback
  int32_t pictureSize = 0;
};

struct _QVRemote_Test_ {
  int32_t kind = 0;
  QString json;
  QObject* receiver = nullptr;
};

struct _QVUpgrade_Test_ {
  const char* json = nullptr;
  QObject* receiver = nullptr;
  void* user = nullptr;
};

// Begin and end (microseconds) of a finished local recording.
struct QVRecordParam {
  uint64_t beginTime = 0;
  uint64_t endTime = 0;
};

struct _Search_Params_ {
  VendorType vendor = QV_VENDOR_QV;
  QObject* receiver = nullptr;  // receiver of events 1001
  void* context = nullptr;      // context pointer of those events
  const char* json = nullptr;   // search JSON
};

// Remote-test and upgrade records. The wrapper gets the record's token, not
// its address, as user pointer: a late reply for a record that was freed
// can never be taken for one of a new record at the same address.
struct QVDevRecord {
  explicit QVDevRecord(quintptr recordToken) : token(recordToken) {}
  virtual ~QVDevRecord() = default;
  const quintptr token;
};

struct QVRemoteTestRecord : QVDevRecord {
  using QVDevRecord::QVDevRecord;
  int32_t kind = 0;
  QString json;
  QObject* receiver = nullptr;
};

struct QVUpgradeRecord : QVDevRecord {
  using QVDevRecord::QVDevRecord;
  const char* text = nullptr;  // always null
  QObject* receiver = nullptr;
  void* user = nullptr;
  void* session = nullptr;  // the wrapper's upgrade session
};

// A process-wide number never handed out before (never 0).
quintptr qvNextRegistryToken();
