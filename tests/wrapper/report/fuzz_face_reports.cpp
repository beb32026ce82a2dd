// Face snapshot reports as a device could send them, decoded into the face
// report session's JSON messages. The input is the report itself. A report
// the decoder takes must give messages that parse, and a work area no
// larger than the Base64 texts of blocks that lie, apart from one another,
// within the input can need (at most 5 bytes of text per byte of block).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/report/FaceSnapshotReport.h"

using namespace qvwrapper;

namespace {

void MustParse(const std::string& text) {
  Json::Value value;
  if (!text.empty() && !ParseJsonObject(text.c_str(), value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FaceReportMessages messages;
  std::vector<char> workArea;
  if (!DecodeFaceSnapshotReport(data, size, workArea, messages)) return 0;
  MustParse(messages.faces);
  MustParse(messages.objects);
  if (workArea.size() > 5 * size) std::abort();
  return 0;
}
