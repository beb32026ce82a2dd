/*
 * Keeps the simulator's canned answers, recorded pushes, imported file and held log chunks behind
 * one mutex, and owns the parameter, password and alarm parts next to them. Construction fills the
 * parameter, password and camera stores from the configuration; Start then adds the LAN responder
 * if a port is set. Stop ends the face storm before the responder, and the destructor calls it as
 * well.
 */
#include "devsim/DevSimServices.h"

#include <chrono>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLan.h"
#include "devsim/DevSimLink.h"
#include "devsim/DevSimParamLayouts.h"

namespace devsim {
namespace {

uint64_t WallNowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

}  // namespace

DevSimServices::DevSimServices(DevSimCore& core)
    : m_core(core), m_passwords(core.Config().users),
      m_ipcParams(core.Config().ipcParams),
      m_startWallMs(WallNowMs()) {
  // Every message of the client's parameter schema, then the blocks the
  // configuration sets over them.
  m_params.SeedLayouts(SimParamLayouts(), static_cast<uint32_t>(core.Config().channels.size()));
  m_params.Seed(core.Config().services.params);
}

DevSimServices::~DevSimServices() { Stop(); }

bool DevSimServices::Start(std::string& error) {
  const DevSimOptions& opt = m_core.Options();
  if (opt.lanPort == 0) return true;
  m_lan = std::make_unique<LanResponder>(m_core);
  // An empty lanNetns falls back to listenNetns, so the responder follows the main listener unless
  // the options name another.
  const std::string& netns = opt.lanNetns.empty() ? opt.listenNetns : opt.lanNetns;
  if (!m_lan->Start(opt.listen.host, opt.lanPort, netns, error)) {
    // Dropping the failed responder keeps Lan() null, which the "lan" command takes to mean that
    // there is none.
    m_lan.reset();
    return false;
  }
  return true;
}

void DevSimServices::Stop() {
  m_faceStorm.Stop();
  if (m_lan) m_lan->Stop();
}

void DevSimServices::SetAnswer(uint16_t msgType, bool anySubType, uint16_t subType, CannedAnswer answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The any-subtype entry is always keyed with 0, so setting it again replaces it whatever subType
  // was passed. The bool keeps it apart from an answer for exactly subtype 0.
  m_answers[{msgType, anySubType, anySubType ? uint16_t(0) : subType}] = std::move(answer);
}

bool DevSimServices::FindAnswer(uint16_t msgType, uint16_t subType, CannedAnswer& answer) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An exact subtype wins over the any-subtype entry, which is only tried when the first lookup
  // misses.
  auto it = m_answers.find({msgType, false, subType});
  if (it == m_answers.end()) it = m_answers.find({msgType, true, 0});
  if (it == m_answers.end()) return false;
  answer = it->second;
  return true;
}

void DevSimServices::ClearAnswers() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.clear();
}

void DevSimServices::AddPush(PushRecord push) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pushes.push_back(std::move(push));
}

std::vector<PushRecord> DevSimServices::Pushes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pushes;
}

void DevSimServices::SetImportedFile(std::vector<uint8_t> file) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_importedFile = std::move(file);
}

std::vector<uint8_t> DevSimServices::ImportedFile() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_importedFile;
}

void DevSimServices::ArmLogHolds(uint32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_logHolds = count;
}

bool DevSimServices::TakeLogHold() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Each armed hold serves one caller: after ArmLogHolds(2) the calls return true, true, then
  // false.
  if (m_logHolds == 0) return false;
  --m_logHolds;
  return true;
}

void DevSimServices::HoldLogChunk(const std::shared_ptr<Link>& link, const MsgHeadWrap& request,
                                  std::vector<uint8_t> body) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The link is stored as a weak pointer, so a held chunk does not keep its connection alive.
  m_heldLogChunks.push_back({link, request, std::move(body)});
}

size_t DevSimServices::ReleaseLogChunks() {
  std::vector<HeldLogChunk> held;
  {
    // The list is swapped out under the lock and sent after it is released, so a slow Reply cannot
    // block other users of m_mutex. Unused holds are cleared in the same step.
    std::lock_guard<std::mutex> lock(m_mutex);
    held.swap(m_heldLogChunks);
    m_logHolds = 0;
  }
  size_t sent = 0;
  for (const HeldLogChunk& chunk : held) {
    // A chunk whose connection has gone is dropped and not counted.
    const std::shared_ptr<Link> link = chunk.link.lock();
    if (link && link->Reply(chunk.request, 0, chunk.body)) ++sent;
  }
  return sent;
}

}  // namespace devsim
