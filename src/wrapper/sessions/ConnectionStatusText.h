// The status texts of a device connection: each status code of the network
// SDK that the application hears about, as the text of {"status": text}.
#pragma once

#include <cstdint>

namespace qvwrapper {

// The text of a connection status code, or null when the code is not passed on.
const char* ConnectionStatusText(uintptr_t code);

constexpr uintptr_t kConnStatusLoginSuccess = 101;

}  // namespace qvwrapper
