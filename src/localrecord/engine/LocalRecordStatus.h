// The local-record state of a channel, as the engine reports it and the
// record-state table shows it.
#pragma once

enum LocalRecordStatus : int {
  LOCAL_REC_RECORDING = 0,         // a record file is open
  LOCAL_REC_STOPPED = 2,           // stopped by the operator or at shutdown
  LOCAL_REC_CHANNEL_OFFLINE = 3,   // a start was due, the channel is offline
  LOCAL_REC_STREAM_FAILED = 4,     // the live stream could not be opened
  LOCAL_REC_NO_RECORD_PATH = 5,    // no record path has room
  LOCAL_REC_NO_FILE = 6,           // no record file name (day folder, file kind)
  LOCAL_REC_WRITE_FAILED = 7,      // the file could not be written; a new one follows
  LOCAL_REC_OUT_OF_SCHEDULE = 8,   // started, but the plan does not record now
  LOCAL_REC_RELAY_DEVICE = 9,      // the device is connected in relay mode
  LOCAL_REC_IDLE = 10,             // holds a strategy, not started
  LOCAL_REC_WIRELESS_DEVICE = 11,  // the device is a wireless model
  LOCAL_REC_WAITING = 12,          // started by the operator, not yet recording
};
