// Bodies of the login handshake messages (MsgType 10000), client side.
//   client hello (10001): u32 body size, u32 len(A)+1, A and NUL, u32 len(I)+1, I and NUL
//   device reply:         u32 (unread), u32 L, B text NUL-terminated in L bytes,
//                         u32 (unread), salt text NUL-terminated
//   client proof (10002): u32 body size, u32 len(M1)+1, M1 and NUL
//   device proof:         8 bytes (unread), M2 text NUL-terminated
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvnet {

std::vector<uint8_t> BuildClientHello(const std::string& A, const std::string& I);
std::vector<uint8_t> BuildClientProof(const std::string& M1);

// Every length and terminator is checked against the received bytes.
bool ParseDeviceHello(const uint8_t* body, size_t length, std::string& B, std::string& salt);
bool ParseDeviceProof(const uint8_t* body, size_t length, std::string& M2);

}  // namespace qvnet
