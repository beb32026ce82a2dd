// Bodies of the handshake messages as the device reads and writes them.
//   client hello (sub-type 10001): u32 body size, u32 len(A)+1, A NUL, u32 len(I)+1, I NUL
//   device hello reply:            u32 body size, u32 len(B)+1, B NUL, u32 len(s)+1, s NUL
//   client proof (sub-type 10002): u32 body size, u32 len(M1)+1, M1 NUL
//   device proof reply:            u32 body size, u32 len(M2)+1, M2 NUL
// The parsers are strict: every length field must match the text it frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

bool ParseClientHello(const uint8_t* body, size_t length, std::string& A, std::string& identity);
bool ParseClientProof(const uint8_t* body, size_t length, std::string& M1);
std::vector<uint8_t> BuildDeviceHello(const std::string& B, const std::string& salt);
std::vector<uint8_t> BuildDeviceProof(const std::string& M2);

}  // namespace devsim
