/*
 * Builds the query's request header as a zeroed record of the schema's lead size, with that size
 * in its first word.
 */
#include "wrapper/params/network/SwitchSet.h"

#include "wrapper/WireRecord.h"

namespace qvwrapper {

SwitchSet::SwitchSet() : SchemaPage(*FindParamSchema(kKey)) {}

std::vector<uint8_t> SwitchSet::QueryHeader() const {
  std::vector<uint8_t> record(schema().leadSize, 0);
  WirePutU32(record.data(), schema().leadSize);
  return record;
}

}  // namespace qvwrapper
