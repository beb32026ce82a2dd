/*
 * Converts between a record that stores its rows as columns, one array of types and one of
 * addresses, and a JSON list with one object per row. Answer zips the columns together. ApplySave
 * sends the switches and the type column through the base page, then writes the count and each
 * address into the block itself. All shape checks come before the first write to the block.
 */
#include "wrapper/params/network/NetFilter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "wrapper/WireRecord.h"

namespace qvwrapper {

namespace {

constexpr const char* kRowNum = "RowNum";
constexpr const char* kRows = "RowsData";
constexpr const char* kAddress = "AddressArr";
constexpr const char* kType = "Type";

}  // namespace

NetFilter::NetFilter() : SchemaPage(*FindParamSchema(kKey)) {}

// Finds a field's description by its key, so the code below can take offsets from the schema
// instead of fixing them here.
const ParamField& NetFilter::Field(const char* key) const {
  for (uint32_t i = 0; i < schema().leadFieldCount; ++i)
    if (std::strcmp(schema().leadFields[i].key, key) == 0) return schema().leadFields[i];
  return schema().leadFields[0];  // the schema has every key this page names
}

Json::Value NetFilter::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value flat = SchemaPage::Answer(blocks, context);
  // The record holds 16 rows; a larger count would read past it.
  const int32_t claimed = flat[kRowNum].asInt();
  // A count of -3 gives 0 rows, 5 gives 5 and 200 gives 16. The sign is tested before the cast,
  // which would turn -3 into a huge number.
  const uint32_t rows = claimed <= 0 ? 0 : std::min<uint32_t>(uint32_t(claimed), kMaxRows);
  Json::Value list(Json::arrayValue);
  for (uint32_t j = 0; j < rows; ++j) {
    Json::Value row(Json::objectValue);
    row[kType] = flat[kType][j];
    row[kAddress] = flat[kAddress][j];
    list.append(std::move(row));
  }
  Json::Value answer(Json::objectValue);
  answer["FilterEnable"] = flat["FilterEnable"];
  answer["FilterMode"] = flat["FilterMode"];
  // Reports the rows listed, not the count the record claimed.
  answer[kRowNum] = Json::Int(rows);
  answer[kRows] = std::move(list);
  return answer;
}

bool NetFilter::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                          ParamFault& fault) const {
  if (!root.isObject()) {
    fault = {"(root)", "not an object"};
    return false;
  }
  const Json::Value& rows = root[kRows];
  if (!rows.isNull() && !rows.isArray()) {
    fault = {kRows, "not an array"};
    return false;
  }
  // An absent list has size 0 and passes.
  if (rows.size() > kMaxRows) {
    fault = {kRows, "more rows than the record holds"};
    return false;
  }
  Json::Value flat(Json::objectValue);
  flat["FilterEnable"] = root["FilterEnable"];
  flat["FilterMode"] = root["FilterMode"];
  // Without "RowsData" the rows and their count keep their bytes.
  if (rows.isNull()) return SchemaPage::ApplySave(flat, blocks, context, fault);
  Json::Value types(Json::arrayValue);
  for (Json::ArrayIndex j = 0; j < rows.size(); ++j) {
    if (!rows[j].isObject()) {
      fault = {std::string(kRows) + "[" + std::to_string(j) + "]", "not an object"};
      return false;
    }
    // A row without a type gets 0, so the column has no gap and entry j still belongs to row j.
    types.append(rows[j][kType].isNull() ? Json::Value(0) : rows[j][kType]);
  }
  flat[kType] = std::move(types);
  if (!SchemaPage::ApplySave(flat, blocks, context, fault)) return false;
  // The count comes from the list's length; a "RowNum" in the saved object is not read.
  WirePutU32(blocks.lead.data() + Field(kRowNum).at, rows.size());
  // Row j's address alone: the schema's field moved onto row j.
  ParamField row = Field(kAddress);
  // The field is a copy, so the shared schema stays as it is; one row and no stride make the codec
  // treat it as a single value.
  row.rows = 1;
  const uint32_t stride = row.stride;
  row.stride = 0;
  const uint32_t first = row.at;
  for (Json::ArrayIndex j = 0; j < rows.size(); ++j) {
    // With a first offset of 100 and a stride of 20, say, row 2 is written at 140.
    row.at = first + j * stride;
    Json::Value one(Json::objectValue);
    one[kAddress] = rows[j][kAddress];
    if (!JsonToBlock(one, &row, 1, context, blocks.lead.data(), blocks.lead.size(), fault)) {
      // Names the row in the refusal: "AddressArr" failing in row 2 is reported as
      // "RowsData[2].AddressArr".
      fault.key = std::string(kRows) + "[" + std::to_string(j) + "]." + fault.key;
      return false;
    }
  }
  return true;
}

}  // namespace qvwrapper
