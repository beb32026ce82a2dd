#include "wrapper/params/system/CSysInfBase.h"

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/param/ParamBlocks.h"
#include "wrapper/params/system/SysInfoBlock.h"

using qvwrapper::ParamBlocks;
using qvwrapper::ParamOutcome;
using qvwrapper::ParamValues;
using qvwrapper::SysInfoBlock;

std::string CSysInfBase::QueryAll(const std::string& request) {
  ParamBlocks read;
  // A device that refuses for lack of rights still answers with the block
  // as it came (zeros); only a failed read is an error.
  if (qvwrapper::QueryParamBlocks(connection(), SysInfoBlock::kType, ParamValues::Current, SysInfoBlock::kBytes, 0,
                                  read) == ParamOutcome::Failed)
    return kErr;
  m_block = read.item;
  m_block.resize(SysInfoBlock::kBytes, 0);
  Json::Value answer(Json::objectValue);
  SysInfoBlock::ToJson(m_block, answer);

  Json::Value asked;
  if (!qvwrapper::ParseJsonText(request.c_str(), asked) || !asked.isObject()) return kErr;
  const Json::Value& second = asked["bQuerySecondParam"];
  m_secondQuery = second.isBool() ? second.asBool() : (second.isNumeric() && second.asDouble() != 0);
  m_extRead = false;
  if (m_secondQuery) {
    ParamBlocks ext;
    m_extRead = qvwrapper::QueryParamBlocks(connection(), SysInfoBlock::kExtType, ParamValues::Current,
                                          SysInfoBlock::kExtBytes, 0, ext) != ParamOutcome::Failed;
    m_extBlock = ext.item;
    m_extBlock.resize(SysInfoBlock::kExtBytes, 0);
  }
  // A mangled identifier is not shown (the device list would keep it);
  // the block keeps its bytes, so no save sends zeros in their place.
  if (!SysInfoBlock::P2pIdIsClean(m_block)) answer["P2pUID"] = "";
  if (m_extRead) SysInfoBlock::ExtToJson(m_extBlock, answer);
  return qvwrapper::WriteFastJsonText(answer);
}

int CSysInfBase::SaveAll(const std::string& data) {
  // Without a logged-in device nothing is saved, not even an empty change.
  if (connection() == nullptr) return kSaveFailed;
  Json::Value wanted;
  if (data == "null" || !qvwrapper::ParseJsonText(data.c_str(), wanted) || !wanted.isObject()) return kSaveFailed;
  // The P2P switch lives in the extended block: without that block read by
  // the last query it cannot be sent, and the caller is told so.
  if (!wanted["P2PSwitch"].isNull() && !m_extRead) {
    QvLogWrite(QV_LOG_WARNING, "system information: P2PSwitch refused, the extended block was not read");
    return kSaveFailed;
  }
  bool failed = false;
  // A save writes the whole block back: without an earlier query it is read
  // first, never sent as zeros.
  if (m_block.size() != SysInfoBlock::kBytes && (wanted.isMember("DeviceID") || wanted.isMember("DeviceName"))) {
    ParamBlocks read;
    const ParamOutcome got = qvwrapper::QueryParamBlocks(connection(), SysInfoBlock::kType, ParamValues::Current,
                                                         SysInfoBlock::kBytes, 0, read);
    if (got == ParamOutcome::NoRight) return kSaveNoRight;
    if (got != ParamOutcome::Done) return kSaveFailed;
    m_block = read.item;
    m_block.resize(SysInfoBlock::kBytes, 0);
  }
  if (SysInfoBlock::ApplySave(wanted, m_block)) {
    m_block[0] = SysInfoBlock::kBytes & 0xFF;  // the block's own size, 700
    m_block[1] = (SysInfoBlock::kBytes >> 8) & 0xFF;
    m_block[2] = m_block[3] = 0;
    ParamBlocks out;
    out.item = m_block;
    const ParamOutcome sent = qvwrapper::SaveParamBlocks(connection(), SysInfoBlock::kType, out);
    if (sent == ParamOutcome::NoRight) return kSaveNoRight;
    failed = sent != ParamOutcome::Done;
  }
  if (SysInfoBlock::ApplyExtSave(wanted, m_extBlock)) {
    m_extBlock[0] = SysInfoBlock::kExtBytes;
    m_extBlock[1] = m_extBlock[2] = m_extBlock[3] = 0;
    ParamBlocks out;
    out.item = m_extBlock;
    const ParamOutcome sent = qvwrapper::SaveParamBlocks(connection(), SysInfoBlock::kExtType, out);
    if (sent == ParamOutcome::NoRight) return kSaveNoRight;
    failed = failed || sent != ParamOutcome::Done;
  }
  if (failed) QvLogWrite(QV_LOG_WARNING, "system information: the device did not take the save");
  return failed ? kSaveFailed : kSaveDone;
}
