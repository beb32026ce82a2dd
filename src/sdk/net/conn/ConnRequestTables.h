// The two request tables of a connection. Callers on any thread register
// and remove requests; the connection's task hands them the replies it
// receives and, when the link ends, ends them all. A stop closes the
// synchronous table: its waiters wake and no one can wait there again until
// the connection starts anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "sdk/net/conn/ConnRequestTypes.h"

namespace qvnet {

class ConnSyncTable {
 public:
  // False (nothing registered) while the table is closed.
  bool Add(SyncRequestRecord* record);
  // Removes the record (if still there), sets its event and returns its
  // done flag as it stands.
  bool Remove(SyncRequestRecord* record);
  // The first record added whose request has the message's MsgType,
  // MsgSubType and Seq receives a deep copy of it; false if none matched.
  bool Reply(const MsgBuf& msg);
  // Wakes every waiter without a reply and empties the table.
  void WakeAll();
  // WakeAll, and Add refuses until Open.
  void Close();
  void Open();
  size_t Size() const;

 private:
  void WakeAllLocked();

  mutable std::mutex m_lock;
  std::vector<SyncRequestRecord*> m_records;  // in the order they were added
  bool m_closed = false;
};

class ConnAsyncTable {
 public:
  // False when the Seq is taken, except that an entry of MsgType 309 or 331
  // replaces an earlier one with the same MsgType, MsgSubType and Seq.
  bool Add(const AsyncRequestEntry& entry);
  void Remove(uint32_t seq);
  // Hands the message to the entry registered under its Seq, whatever the
  // message's MsgType; false if there is none. Entries of MsgType 309 and
  // 331, and 429 entries without the one-shot flag, stay registered.
  bool Reply(const MsgBuf& msg);
  // Gives every entry an empty reply (item lists get their end mark) and
  // empties the table.
  void EndAll();
  size_t Size() const;

 private:
  mutable std::mutex m_lock;
  std::map<uint32_t, AsyncRequestEntry> m_entries;
};

}  // namespace qvnet
