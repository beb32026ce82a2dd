#include "wrapper/device/LoginKinds.h"

namespace qvwrapper {

// The customer editions' texts are ours to choose; they name the edition by
// the code it maps to, so the application and the wrapper agree on them.
const LoginKindText kLoginAddressKinds[] = {
    {"ip", 0},          {"id", 1},          {"tutk", 2},        {"bivor", 4},  {"vv", 5}, {"qvvv", 7},
    {"edition-p2p-10", 10}, {"edition-p2p-11", 11}, {"edition-p2p-12", 12}, {"edition-p2p-21", 21},
    {"ddns", 23},
};
const size_t kLoginAddressKindCount = sizeof kLoginAddressKinds / sizeof kLoginAddressKinds[0];

const LoginKindText kLoginCustomerCodes[] = {
    {"default", 0},     {"edition-oem-1", 1}, {"wud", 2},           {"edition-oem-3", 3},
    {"edition-oem-4", 4}, {"edition-oem-5", 5}, {"edition-oem-6", 6}, {"edition-oem-7", 7},
};
const size_t kLoginCustomerCodeCount = sizeof kLoginCustomerCodes / sizeof kLoginCustomerCodes[0];

namespace {

uint32_t KindCodeOf(const LoginKindText* table, size_t count, const std::string& text) {
  for (size_t i = 0; i < count; ++i)
    if (text == table[i].text) return table[i].code;
  return 0;
}

}  // namespace

uint32_t LoginAddressKindCode(const std::string& text) {
  return KindCodeOf(kLoginAddressKinds, kLoginAddressKindCount, text);
}

uint8_t LoginCustomerCode(const std::string& text) {
  return static_cast<uint8_t>(KindCodeOf(kLoginCustomerCodes, kLoginCustomerCodeCount, text));
}

}  // namespace qvwrapper
