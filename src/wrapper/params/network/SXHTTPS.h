// Page 827, HTTPS with a custom certificate: asked with the channel mask
// header (current values on 1200 too). The answer gives the switches,
// "FileSize" as the text the device puts at 16, and "Filebuff" (the
// certificate followed by its private key) always masked, whatever the
// request asks.
//
// A save writes "HttpsEnable" and "FileType" ("FileExist" only when given),
// clears everything from byte 16 on, and with both "CerFile" and "KeyFile"
// (handles of chosen files, never paths) places the certificate at 56, the
// key right after it and their lengths at 16 and 20. A file that is not
// chosen or cannot be read answers 10, files that together pass 10240 bytes
// answer 11; nothing is sent then. The files' bytes are wiped from the
// page's memory once sent and never logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wrapper/params/network/ChannelMaskRecordPage.h"

namespace qvwrapper {

class SXHTTPS : public ChannelMaskRecordPage {
 public:
  static constexpr int32_t kKey = 827;
  static constexpr int kFileUnreadable = 10;
  static constexpr int kFilesTooLong = 11;
  static constexpr uint32_t kFileBytes = 10240;

  SXHTTPS();

  int SaveAll(const std::string& data) override;

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;

 private:
  // Both files into m_certificate and m_key: 1 read, else the save's answer.
  int LoadFiles(const Json::Value& certificate, const Json::Value& key);
  void WipeFiles();

  bool m_withFiles = false;
  std::vector<uint8_t> m_certificate, m_key;
};

}  // namespace qvwrapper
