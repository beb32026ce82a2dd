// What a socket needs from the connection that owns it to run the login
// handshake: the credentials and whether the connection's main socket
// travels in the envelope. The device connection implements it.
#pragma once

#include <cstdint>
#include <string>

namespace qvnet {

class QVSocketOwner {
 public:
  virtual ~QVSocketOwner() = default;
  virtual const std::string& LoginUserName() const = 0;
  virtual const std::string& LoginPassword() const = 0;  // as typed
  virtual uint32_t MainSocketCodingMode() const = 0;
};

}  // namespace qvnet
