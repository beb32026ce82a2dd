/*
 * Plays the part of a device that stores one parameter blob per channel and is read and written
 * through JSON messages. Answer parses a request and passes it to Read or Write, which build the
 * reply. Blobs come into being on first use with a pattern from SeedBlob, and a write replaces
 * them. The masks in m_config make chosen channels fail, answer in base64 or return too much,
 * while m_mutex guards the blobs and the write count.
 */
#include "devsim/DevSimIpcParams.h"

#include "devsim/DevSimJsonText.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimPicturePages.h"

namespace devsim {
namespace {

std::string Failed(const char* type) {
  Json::Value answer;
  answer["msgType"] = type;
  answer["result"] = "failed";
  answer["data"]["result"] = "failed";
  return CompactJson(answer);
}

bool Has(const ChannelMask& mask, int64_t channel) {
  // The range is checked first, so test only sees an index inside the mask; a channel outside it
  // counts as not set.
  return channel >= 0 && static_cast<size_t>(channel) < mask.size() && mask.test(static_cast<size_t>(channel));
}

}  // namespace

bool IsIpcParamMessage(const std::string& text) {
  std::string type;
  return JsonStringMember(text, "msgType", type) && (type == "getIpcParam" || type == "setIpcParam");
}

std::vector<uint8_t> IpcParams::SeedBlob(uint32_t channel, size_t bytes) {
  std::vector<uint8_t> blob(bytes);
  // Without i / 256 the pattern would repeat every 256 bytes. On channel 2, byte 3 is 427 modulo
  // 256 = 171, and byte 259 is 172.
  for (size_t i = 0; i < bytes; ++i) blob[i] = static_cast<uint8_t>(i * 131 + channel * 17 + i / 256);
  return blob;
}

// The caller must hold m_mutex, and keep it for as long as it uses the returned reference.
std::vector<uint8_t>& IpcParams::BlobLocked(uint32_t channel) {
  auto it = m_blobs.find(channel);
  if (it == m_blobs.end()) it = m_blobs.emplace(channel, SeedBlob(channel, m_config.bytes)).first;
  return it->second;
}

std::string IpcParams::Blob(uint32_t channel) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::vector<uint8_t>& blob = BlobLocked(channel);
  return std::string(blob.begin(), blob.end());
}

uint32_t IpcParams::Writes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_writes;
}

std::string IpcParams::Answer(const std::string& request) {
  Json::Value parsed;
  if (!ParseJsonObject(request, parsed)) return Failed("getIpcParam");
  const Json::Value& data = parsed["data"];
  const Json::Value channels = data.isObject() ? data["Channel"] : Json::Value();
  if (parsed["msgType"].asString() == "getIpcParam") {
    if (!channels.isArray() || channels.size() != 1 || !channels[0].isIntegral()) return Failed("getIpcParam");
    return Read(channels[0].asInt64());
  }
  std::vector<int64_t> targets;
  // A channel that is no integer becomes -1 instead of being dropped, so the Status list keeps one
  // entry per requested channel, in order.
  if (channels.isArray())
    for (const Json::Value& c : channels) targets.push_back(c.isIntegral() ? c.asInt64() : -1);
  const Json::Value& info = data.isObject() ? data["Info"] : Json::Value();
  std::vector<uint8_t> bytes;
  // A bad request is only marked here and still goes to Write, which counts it before refusing.
  bool ok = !targets.empty();
  if (info.isArray()) {
    bytes.reserve(info.size());
    for (const Json::Value& v : info) {
      if (!v.isIntegral()) ok = false;
      else bytes.push_back(static_cast<uint8_t>(v.asInt64()));
    }
  } else if (info.isString()) {
    const std::string text = info.asString();
    bytes.assign(text.begin(), text.end());
  } else {
    ok = false;
  }
  return Write(targets, bytes, ok);
}

std::string IpcParams::Read(int64_t channel) {
  if (channel < 0 || static_cast<size_t>(channel) >= kMaskChannels || Has(m_config.fail, channel))
    return Failed("getIpcParam");
  std::vector<uint8_t> blob;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copies the blob so that the reply is built without the lock.
    blob = BlobLocked(static_cast<uint32_t>(channel));
  }
  // Only the copy is replaced, so the stored blob keeps its size and content.
  if (Has(m_config.oversize, channel)) blob = SeedBlob(static_cast<uint32_t>(channel), kFileBytes + 1);
  Json::Value param;
  param["Channel"] = static_cast<Json::Int64>(channel);
  if (Has(m_config.base64, channel)) {
    param["Info"] = Base64(blob);
  } else {
    Json::Value info(Json::arrayValue);
    info.resize(static_cast<Json::ArrayIndex>(blob.size()));
    for (size_t i = 0; i < blob.size(); ++i) info[static_cast<Json::ArrayIndex>(i)] = blob[i];
    param["Info"] = std::move(info);
  }
  Json::Value answer;
  answer["msgType"] = "getIpcParam";
  answer["result"] = "success";
  answer["data"]["result"] = "success";
  if (Has(m_config.base64, channel)) answer["data"]["InfoType"] = "base64";
  answer["data"]["Param"].append(std::move(param));
  return CompactJson(answer);
}

std::string IpcParams::Write(const std::vector<int64_t>& channels, const std::vector<uint8_t>& bytes, bool ok) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_writes;
  if (!ok) return Failed("setIpcParam");
  Json::Value status(Json::arrayValue);
  for (int64_t c : channels) {
    const bool fails = c < 0 || static_cast<size_t>(c) >= kMaskChannels || Has(m_config.fail, c);
    // The blob takes the length of the new bytes, whatever it was before.
    if (!fails) BlobLocked(static_cast<uint32_t>(c)) = bytes;
    // Failure is told per channel: a write to 0, 1 and 2 with 1 in the fail mask gives 0, -1, 0
    // and stores two blobs. The overall result stays success even if every channel fails.
    status.append(fails ? -1 : 0);
  }
  Json::Value answer;
  answer["msgType"] = "setIpcParam";
  answer["result"] = "success";
  answer["data"]["result"] = "success";
  answer["data"]["Status"] = std::move(status);
  return CompactJson(answer);
}

}  // namespace devsim
