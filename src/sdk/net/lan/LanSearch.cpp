/*
 * Turns a search request into pool tasks that query devices over UDP and gather their replies.
 * Both entry points build a list of jobs for StartJobs, which gives each job a pointer to one
 * counted shared object. A job queries its addresses one after another into a list of its own,
 * appends that list under the lock and then gives up its count. The release that brings the count
 * to zero makes the callbacks, so the callback and its user pointer must stay valid until the null
 * end mark has been delivered.
 */
#include "sdk/net/lan/LanSearch.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/base/QvClock.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/base/TaskPool.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/lan/LanMsg.h"
#include "sdk/net/msg/SyncSocket.h"

namespace qvnet {

namespace {

constexpr uint32_t kSendTimeoutMs = 1000;
constexpr uint32_t kRecvTimeoutMs = 250;
constexpr uint32_t kListenMs = 5000;
constexpr char kAnyAddress[] = "0.0.0.0";
constexpr uint32_t kBroadcastAddress = 0xFFFFFFFFu;

bool BroadcastLog() { return QVNetLogEnabled(gEnableBroadcastStatus); }

std::string Dotted(uint32_t address) {
  in_addr a{};
  a.s_addr = htonl(address);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// What the jobs of one search call share; the last job to let go delivers.
class SearchShared {
 public:
  SearchShared(const QVNetSearchParam& param, int jobs) : m_param(param), m_refs(jobs) {}

  void Append(std::vector<SearchDevRsp>& found) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_found.insert(m_found.end(), found.begin(), found.end());
  }
  // Called once per job; the last call delivers and frees the object.
  void Release() {
    // fetch_sub returns the count before the subtraction: three jobs see 3, 2 and 1, and only the
    // one that sees 1 goes on. Every job has appended by then, so m_found is read without the
    // lock.
    if (m_refs.fetch_sub(1) != 1) return;
    for (const SearchDevRsp& dev : DistinctByMac(m_found)) m_param.callback(&dev, m_param.user);
    m_param.callback(nullptr, m_param.user);
    // The object must come from new, and no job may touch it after its own Release().
    delete this;
  }
  uint16_t MsgType() const { return SearchMsgTypeOf(m_param.devType); }

 private:
  const QVNetSearchParam m_param;
  std::atomic<int> m_refs;
  std::mutex m_lock;
  std::vector<SearchDevRsp> m_found;
};

struct SearchJob {
  SearchShared* shared = nullptr;
  std::string localAddress = kAnyAddress;
  uint32_t first = 0;
  uint32_t count = 0;
  bool broadcast = false;
};

// One query to one address and the replies within the listening time.
void SearchAddress(const SearchJob& job, uint32_t address, std::vector<SearchDevRsp>& found,
                   std::vector<uint8_t>& datagram) {
  const std::string target = Dotted(address);
  const uint16_t port = LanDevicePort();
  if (BroadcastLog()) QVNetWriteLog("search dev begin ip=%s, port=%u\n", target.c_str(), unsigned(port));
  SyncSocket socket;
  // Bound to the job's own local address on a port the system picks.
  if (!socket.Socket(target.c_str(), port, QVTransport::Udp) || !socket.Bind(job.localAddress.c_str(), 0)) return;
  if (job.broadcast && !socket.SetSockOpt(SO_BROADCAST, 1)) return;
  socket.SetSendTimeoutMs(QvScaledMs(kSendTimeoutMs));
  socket.SetRecvTimeoutMs(QvScaledMs(kRecvTimeoutMs));
  const MsgHeadWrap request = LanRequestHead(job.shared->MsgType(), 0);
  if (!socket.SendTo(&request, sizeof request)) return;
  const uint64_t sentMs = QvClockNowMs();
  while (QvClockNowMs() - sentMs <= QvScaledMs(kListenMs)) {
    // The size goes in as the buffer's capacity and is used afterwards as the reply's length, so
    // it is set anew for each receive.
    size_t size = datagram.size();
    if (!socket.RecvFrom(datagram.data(), &size)) break;
    SearchDevRsp dev;
    if (TakeSearchReply(datagram.data(), size, request, dev)) {
      found.push_back(dev);
    } else if (BroadcastLog()) {
      QVNetWriteLog("search dev ignore invalid msg\n");
    }
  }
}

// Takes over the job that StartJobs let go, so it is freed on every way out. One datagram buffer
// serves all addresses of the job. Append() has to come before Release(), which may deliver the
// list and delete the shared object.
long SearchJobFun(void* user) {
  std::unique_ptr<SearchJob> job(static_cast<SearchJob*>(user));
  std::vector<SearchDevRsp> found;
  std::vector<uint8_t> datagram(kDatagramBytes);
  for (uint32_t i = 0; i < job->count; ++i) {
    const uint32_t address = job->first + i;
    if (!job->broadcast && SkippedInRange(address)) continue;
    SearchAddress(*job, address, found, datagram);
  }
  if (BroadcastLog()) QVNetWriteLog("%u dev searched\n", static_cast<unsigned>(found.size()));
  job->shared->Append(found);
  job->shared->Release();
  return 0;
}

// With no job to run, one empty job still delivers the end mark, so that the
// callback never runs on the caller's thread.
void StartJobs(const QVNetSearchParam& param, std::vector<SearchJob> jobs) {
  // The empty job has a count of 0, so it sends nothing and goes straight to its release.
  if (jobs.empty()) jobs.push_back(SearchJob{});
  // The count covers all jobs before the first is queued; otherwise a quick job could reach zero
  // and free the object while others are still being added.
  auto* shared = new SearchShared(param, static_cast<int>(jobs.size()));
  for (const SearchJob& j : jobs) {
    auto job = std::make_unique<SearchJob>(j);
    job->shared = shared;
    // The task may have run and deleted the job before release() is reached; that is harmless, as
    // release() only gives up the pointer. If queuing fails, the unique_ptr frees the job and its
    // count is given back here, or the end mark would never come.
    if (sl_task_add(&SearchJobFun, job.get()) == 0) {
      job.release();  // the task owns it now
    } else {
      shared->Release();  // a job that cannot run has nothing to add
    }
  }
}

}  // namespace

void StartBroadcastSearch(const QVNetSearchParam& param) {
  if (param.callback == nullptr) return;
  SearchJob job;
  job.first = kBroadcastAddress;
  job.count = 1;
  job.broadcast = true;
  StartJobs(param, {job});
}

void StartRangeSearch(const QVNetSearchRangeParam& range) {
  if (range.callback == nullptr) return;
  QVNetSearchParam param{};
  param.callback = range.callback;
  param.user = range.user;
  param.devType = range.devType;
  // The extra zero byte ends the text even when the address fills its whole field without a NUL.
  char startText[sizeof range.startIp + 1] = {};
  char endText[sizeof range.endIp + 1] = {};
  std::memcpy(startText, range.startIp, sizeof range.startIp);
  std::memcpy(endText, range.endIp, sizeof range.endIp);
  in_addr start{}, end{};
  std::vector<SearchJob> jobs;
  if (inet_pton(AF_INET, startText, &start) == 1 && inet_pton(AF_INET, endText, &end) == 1) {
    const uint32_t first = ntohl(start.s_addr), last = ntohl(end.s_addr);
    if (last >= first && uint64_t(last) - first + 1 > kMaxRangeAddresses && BroadcastLog())
      QVNetWriteLog("search range %s - %s cut to its first %u addresses\n", startText, endText, kMaxRangeAddresses);
    for (const LanRangeJob& r : SplitSearchRange(first, last)) {
      SearchJob job;
      job.first = r.first;
      job.count = r.count;
      jobs.push_back(job);
    }
  }
  // Address text that does not parse leaves the list empty, and the caller still gets the end
  // mark.
  StartJobs(param, jobs);
}

}  // namespace qvnet
