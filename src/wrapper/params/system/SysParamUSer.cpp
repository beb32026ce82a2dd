#include "wrapper/params/system/SysParamUSer.h"

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/param/ParamBlocks.h"
#include "wrapper/params/system/DevUserList.h"

using qvwrapper::DevUserList;
using qvwrapper::ParamBlocks;
using qvwrapper::ParamOutcome;
using qvwrapper::ParamValues;

namespace {

ParamOutcome ReadList(QVNetConnHandle connection, ParamValues values, ParamBlocks& blocks, Json::Value& users) {
  const ParamOutcome outcome = qvwrapper::QueryParamBlocks(connection, DevUserList::kType, values,
                                                           DevUserList::kHeaderBytes, DevUserList::kUserBytes, blocks);
  if (outcome != ParamOutcome::Done) return outcome;
  if (!DevUserList::ToJson(blocks, users)) {
    QvLogWrite(QV_LOG_WARNING, "user list: the device's list does not match its layout");
    return ParamOutcome::Failed;
  }
  return ParamOutcome::Done;
}

}  // namespace

std::string SysParamUSer::QueryAll(bool defaults) {
  ParamBlocks blocks;
  Json::Value users;
  switch (ReadList(connection(), defaults ? ParamValues::Defaults : ParamValues::Current, blocks, users)) {
    case ParamOutcome::Done:
      return qvwrapper::WriteFastJsonText(users);
    case ParamOutcome::NoRight:
      return kNoRight;
    case ParamOutcome::Failed:
      break;
  }
  return kErr;
}

int SysParamUSer::SaveAll(const std::string& data) {
  Json::Value wanted;
  if (!qvwrapper::ParseJsonText(data.c_str(), wanted) || !wanted.isArray()) return kSaveFailed;
  ParamBlocks blocks;
  Json::Value current;
  const ParamOutcome read = ReadList(connection(), ParamValues::Current, blocks, current);
  if (read != ParamOutcome::Done) return qvwrapper::SaveResultOf(read);
  if (!DevUserList::FromJson(wanted, blocks)) {
    QvLogWrite(QV_LOG_WARNING, "user list: the list to save does not fit the device's list");
    return kSaveFailed;
  }
  return qvwrapper::SaveResultOf(qvwrapper::SaveParamBlocks(connection(), DevUserList::kType, blocks));
}
