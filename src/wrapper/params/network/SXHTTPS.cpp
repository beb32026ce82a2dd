/*
 * Saves and answers the HTTPS page with its certificate and private key. SaveAll reads the chosen
 * files into members, runs the base page's save, then wipes members and cached bytes; ApplySave
 * takes the files from those members, so they must be loaded before SaveParsed and wiped only
 * after it.
 */
#include "wrapper/params/network/SXHTTPS.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

#include "wrapper/WireRecord.h"
#include "wrapper/param/ChosenFiles.h"

namespace qvwrapper {

namespace {

constexpr uint32_t kCertificateLengthAt = 16;
constexpr uint32_t kKeyLengthAt = 20;
constexpr uint32_t kFilesAt = 56;
constexpr int kLoaded = 1;

// OPENSSL_cleanse is used because a plain memset on a buffer about to be dropped may be optimised
// away. It must come before clear(), which sets the size to 0.
void Wipe(std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
}

}  // namespace

SXHTTPS::SXHTTPS() : ChannelMaskRecordPage(kKey, true) {}

Json::Value SXHTTPS::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  // The private key never leaves the page, not even to a request for
  // secrets in clear.
  ParamCodecContext masked = context;
  masked.clearSecrets = false;
  return ChannelMaskRecordPage::Answer(blocks, masked);
}

int SXHTTPS::LoadFiles(const Json::Value& certificate, const Json::Value& key) {
  if (!certificate.isString() || !key.isString()) {
    LogRefusal({"CerFile/KeyFile", "not a file handle"});
    return kFileUnreadable;
  }
  ChosenFiles& files = ChosenFiles::Instance();
  const ChosenFiles::ReadResult certificateRead = files.Read(certificate.asString(), kFileBytes, m_certificate);
  const ChosenFiles::ReadResult keyRead = files.Read(key.asString(), kFileBytes, m_key);
  // Both results are tested for this before length is considered, so an unknown certificate with
  // an overlong key answers 10, not 11.
  for (ChosenFiles::ReadResult read : {certificateRead, keyRead}) {
    if (read == ChosenFiles::ReadResult::Unknown || read == ChosenFiles::ReadResult::Unreadable) {
      LogRefusal({"CerFile/KeyFile", "a file that was not chosen or cannot be read"});
      return kFileUnreadable;
    }
  }
  // The two files share one area, so the sum counts too: 6000 and 5000 bytes each fit alone, but
  // their 11000 are refused.
  if (certificateRead == ChosenFiles::ReadResult::TooLong || keyRead == ChosenFiles::ReadResult::TooLong ||
      m_certificate.size() + m_key.size() > kFileBytes) {
    LogRefusal({"CerFile/KeyFile", "certificate and key together pass 10240 bytes"});
    return kFilesTooLong;
  }
  return kLoaded;
}

void SXHTTPS::WipeFiles() {
  Wipe(m_certificate);
  Wipe(m_key);
  m_withFiles = false;
}

int SXHTTPS::SaveAll(const std::string& data) {
  Json::Value root;
  if (!ParseSaveObject(data, root)) return kSaveFailed;
  const Json::Value& certificate = root["CerFile"];
  const Json::Value& key = root["KeyFile"];
  // With only one of the two given, the save goes on without files.
  m_withFiles = !certificate.isNull() && !key.isNull();
  int result = kLoaded;
  if (m_withFiles) result = LoadFiles(certificate, key);
  if (result == kLoaded) result = SaveParsed(root);
  // Runs after a refused load as well, since one of the two files may already be in memory.
  WipeFiles();
  // The cache need not hold the key either: every save writes those bytes anew.
  ParamCacheSet::Lease cache = Caches().Acquire(Message());
  // The first 16 bytes stay cached. The size test keeps the subtraction from wrapping on a shorter
  // or empty block.
  if (cache->lead.size() > kCertificateLengthAt)
    OPENSSL_cleanse(cache->lead.data() + kCertificateLengthAt, cache->lead.size() - kCertificateLengthAt);
  return result;
}

bool SXHTTPS::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                        ParamFault& fault) const {
  if (!ChannelMaskRecordPage::ApplySave(root, blocks, context, fault)) return false;
  std::vector<uint8_t>& record = blocks.lead;
  // The layout needs 56 + 10240 = 10296 bytes; the fixed-offset writes below rely on this test.
  if (record.size() < kFilesAt + kFileBytes) {
    fault = {"(page)", "record shorter than its layout"};
    return false;
  }
  // Comes after the base page's write, so nothing it put from byte 16 on survives, nor does the
  // tail of a longer earlier file.
  std::fill(record.begin() + kCertificateLengthAt, record.end(), 0);
  if (!m_withFiles) return true;
  WirePutU32(record.data() + kCertificateLengthAt, uint32_t(m_certificate.size()));
  WirePutU32(record.data() + kKeyLengthAt, uint32_t(m_key.size()));
  if (!m_certificate.empty()) std::memcpy(record.data() + kFilesAt, m_certificate.data(), m_certificate.size());
  // A 3000-byte certificate puts the key at 3056. The limit on the sum in LoadFiles keeps this
  // copy inside the record.
  if (!m_key.empty()) std::memcpy(record.data() + kFilesAt + m_certificate.size(), m_key.data(), m_key.size());
  return true;
}

}  // namespace qvwrapper
