/*
 * Builds one certificate record from a save request and hands it straight to the SDK transport.
 * SaveAll settles whether to install or remove, lets the schema fill a zeroed record from the
 * JSON, adds the file's bytes and length when installing, and stamps the record size last. Both
 * buffers wipe themselves when they go out of scope.
 */
#include "wrapper/params/network/SendCertificate.h"

#include <openssl/crypto.h>

#include <cstring>
#include <vector>

#include "wrapper/WireRecord.h"
#include "wrapper/param/ChosenFiles.h"
#include "wrapper/param/SdkParamTransport.h"

namespace qvwrapper {

namespace {

constexpr uint32_t kCertificateDataAt = 8;
constexpr uint32_t kCertificateLengthField = 5128;
constexpr int kCertificateSdkFailed = 0;
constexpr int kCertificateSdkNoRight = 2;

// "bInstall" as a boolean: true or a non-zero number installs; false
// refuses anything else.
bool ReadInstall(const Json::Value& v, bool& install) {
  // A missing or null "bInstall" counts as removal, not as an error.
  if (v.isNull()) {
    install = false;
  } else if (v.isBool()) {
    install = v.asBool();
  } else if (v.isNumeric()) {
    // So 1, -1 and 0.5 install and 0 removes; the text "true" is refused.
    install = v.asDouble() != 0;
  } else {
    return false;
  }
  return true;
}

// A byte buffer cleansed by its destructor, so the early returns in SaveAll need no wiping of
// their own. Copying is disabled because it would duplicate the file's bytes.
class WipedBytes {
 public:
  explicit WipedBytes(size_t size) : m_bytes(size, 0) {}
  ~WipedBytes() {
    if (!m_bytes.empty()) OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
  }
  WipedBytes(const WipedBytes&) = delete;
  WipedBytes& operator=(const WipedBytes&) = delete;
  std::vector<uint8_t>& get() { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace

SendCertificate::SendCertificate() : SchemaPage(*FindParamSchema(kKey)) {}

int SendCertificate::SaveAll(const std::string& data) {
  Json::Value root;
  if (!ParseSaveObject(data, root)) return kSaveFailed;
  bool install = false;
  if (!ReadInstall(root["bInstall"], install)) {
    LogRefusal({"bInstall", "not a boolean"});
    return kSaveFailed;
  }
  WipedBytes record(schema().leadSize);
  std::vector<uint8_t>& bytes = record.get();
  ParamCodecContext context;
  ParamFault fault;
  // The size is tested first: the record must reach 5128 + 4 = 5132 bytes before anything is
  // written to it.
  if (bytes.size() < kCertificateLengthField + 4 ||
      !JsonToBlock(root, schema().leadFields, schema().leadFieldCount, context, bytes.data(), bytes.size(), fault)) {
    LogRefusal(fault);
    return kSaveFailed;
  }
  if (install) {
    const Json::Value& handle = root["filePath"];
    WipedBytes file(0);
    // A handle that is not a text is treated as an unknown one, without asking ChosenFiles.
    const ChosenFiles::ReadResult read = handle.isString()
                                             ? ChosenFiles::Instance().Read(handle.asString(), kFileBytes, file.get())
                                             : ChosenFiles::ReadResult::Unknown;
    if (read != ChosenFiles::ReadResult::Read) {
      LogRefusal({"filePath", read == ChosenFiles::ReadResult::TooLong
                                  ? "the file holds more than 5120 bytes"
                                  : "not a chosen file that can be read"});
      return kSaveFailed;
    }
    // The largest file, 5120 bytes from offset 8, ends at 5128, just where the length field
    // begins.
    if (!file.get().empty()) std::memcpy(bytes.data() + kCertificateDataAt, file.get().data(), file.get().size());
    WirePutU32(bytes.data() + kCertificateLengthField, uint32_t(file.get().size()));
  }
  WirePutU32(bytes.data(), uint32_t(bytes.size()));
  SdkParamTransport sdk(connection());
  const int result = Transport(sdk).Save(Message(), &bytes, {});
  // The SDK's 2 and 0 have answers of their own; other results count as done.
  if (result == kCertificateSdkNoRight) return kSaveNoRight;
  return result == kCertificateSdkFailed ? kSaveFailed : kSaveDone;
}

}  // namespace qvwrapper
