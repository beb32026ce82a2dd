/*
 * Matches received messages to the requests waiting for them. The synchronous table holds pointers
 * to the callers' own records, fills in the reply and sets the event; the asynchronous table holds
 * copies keyed by Seq and runs their callbacks. Each table does its work under its own lock, which
 * keeps a record or entry in place while a reply is handed to it.
 */
#include "sdk/net/conn/ConnRequestTables.h"

#include <algorithm>

#include "sdk/net/conn/ConnReplyDelivery.h"

namespace qvnet {

namespace {

// Decides whether an entry outlives a reply: standing types do, and so do JSON requests without
// the one-shot flag.
bool KeepsAfterReply(const AsyncRequestEntry& e) {
  const uint16_t type = e.head.MsgType;
  return IsStandingAsyncMsgType(type) || (type == kMsgTypeJson && e.oneShot == 0);
}

bool Replaceable(uint16_t msgType) { return IsStandingAsyncMsgType(msgType); }

}  // namespace

bool ConnSyncTable::Add(SyncRequestRecord* record) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_closed) return false;
  m_records.push_back(record);
  return true;
}

// The caller must come through here before its record goes away. Taking the lock waits out a Reply
// that is still writing to the record, and afterwards no pointer to it remains.
bool ConnSyncTable::Remove(SyncRequestRecord* record) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_records.erase(std::remove(m_records.begin(), m_records.end(), record), m_records.end());
  if (record->event != nullptr) record->event->Set();
  return record->done != 0;
}

bool ConnSyncTable::Reply(const MsgBuf& msg) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (SyncRequestRecord* r : m_records) {
    const MsgHeadWrap& q = *r->requestHead;
    if (q.MsgType != msg.head.MsgType || q.MsgSubType != msg.head.MsgSubType || q.Seq != msg.head.Seq) continue;
    // A copy that cannot be allocated leaves the waiter without a reply; it
    // still wakes and fails at once instead of waiting out its time-out.
    if (r->reply != nullptr && r->reply->CopyFrom(msg)) r->done = 1;
    if (r->event != nullptr) r->event->Set();
    // The record stays listed until its caller removes it; only the first match is served.
    return true;
  }
  return false;
}

void ConnSyncTable::WakeAll() {
  std::lock_guard<std::mutex> lock(m_lock);
  WakeAllLocked();
}

void ConnSyncTable::Close() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Set under the same lock as the wake-up, so no Add can slip in between and wait unnoticed.
  m_closed = true;
  WakeAllLocked();
}

void ConnSyncTable::Open() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_closed = false;
}

void ConnSyncTable::WakeAllLocked() {
  for (SyncRequestRecord* r : m_records)
    if (r->event != nullptr) r->event->Set();
  // Woken waiters find done still 0 unless a reply came earlier, and their own Remove then has
  // nothing left to erase.
  m_records.clear();
}

size_t ConnSyncTable::Size() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_records.size();
}

bool ConnAsyncTable::Add(const AsyncRequestEntry& entry) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_entries.find(entry.head.Seq);
  if (it != m_entries.end()) {
    const MsgHeadWrap& old = it->second.head;
    const bool same = old.MsgType == entry.head.MsgType && old.MsgSubType == entry.head.MsgSubType;
    // A second request under a used Seq is refused unless it renews the same standing request,
    // which then takes the new callback and user pointer.
    if (!same || !Replaceable(entry.head.MsgType)) return false;
    it->second = entry;
    return true;
  }
  m_entries.emplace(entry.head.Seq, entry);
  return true;
}

void ConnAsyncTable::Remove(uint32_t seq) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_entries.erase(seq);
}

bool ConnAsyncTable::Reply(const MsgBuf& msg) {
  std::lock_guard<std::mutex> lock(m_lock);
  // The Seq alone identifies the request: a device may answer a kept entry
  // (a 429 subscription, say) with messages of another MsgType.
  auto it = m_entries.find(msg.head.Seq);
  if (it == m_entries.end()) return false;
  // The callback runs with m_lock held, so it must not call back into this table: the mutex is not
  // recursive.
  DeliverAsyncReply(it->second, msg.head.AckFlag, msg.Payload(), msg.PayloadSize());
  if (!KeepsAfterReply(it->second)) m_entries.erase(it);
  return true;
}

void ConnAsyncTable::EndAll() {
  std::lock_guard<std::mutex> lock(m_lock);
  // AckFlag 0 keeps the noRight callback out of it. Entries end in ascending Seq order, not in the
  // order they were added.
  for (const auto& [seq, entry] : m_entries) DeliverAsyncReply(entry, 0, nullptr, 0);
  m_entries.clear();
}

size_t ConnAsyncTable::Size() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_entries.size();
}

}  // namespace qvnet
