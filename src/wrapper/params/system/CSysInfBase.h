// Parameter page 502: what the device is (SysInfoBlock.h). A query with
// data {"bQuerySecondParam": bool} answers the system information as one
// JSON object, with the extended information when asked for it; a save
// changes the device's number and name, and its P2P switch (refused unless
// the last query read the extended block). The page keeps the blocks of
// its last query: a save writes back what that query read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wrapper/param/CParamBase.h"

class CSysInfBase : public CParamBase {
 public:
  static constexpr int kKey = 502;

  using CParamBase::QueryAll;
  std::string QueryAll(const std::string& request) override;
  int SaveAll(const std::string& data) override;

 private:
  std::vector<uint8_t> m_block;     // the system information block last read
  std::vector<uint8_t> m_extBlock;  // the extended block last read
  bool m_secondQuery = false;       // the last query asked for the extended block
  bool m_extRead = false;           // and the device gave it
};
