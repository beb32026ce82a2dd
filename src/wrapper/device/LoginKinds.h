// The address kinds ("p2p type") and customer codes ("oem type") of a login
// JSON and the numeric codes the network SDK takes for them. The texts are
// compared exactly (case-sensitive); any other text gives code 0. The
// application's device object writes its login JSON from these same tables.
#pragma once

#include <cstdint>
#include <string>

namespace qvwrapper {

struct LoginKindText {
  const char* text;
  uint32_t code;
};

// "ip" 0, "id" 1, "tutk" 2, "bivor" 4, "vv" 5, "qvvv" 7, the customer
// editions' services 10, 11, 12 and 21, "ddns" 23.
extern const LoginKindText kLoginAddressKinds[];
extern const size_t kLoginAddressKindCount;
// "default" 0, "wud" 2 and the customer editions 1, 3, 4, 5, 6 and 7.
extern const LoginKindText kLoginCustomerCodes[];
extern const size_t kLoginCustomerCodeCount;

uint32_t LoginAddressKindCode(const std::string& text);
uint8_t LoginCustomerCode(const std::string& text);

}  // namespace qvwrapper
