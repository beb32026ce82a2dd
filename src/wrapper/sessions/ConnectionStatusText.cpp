/*
 * Maps a connection status code to a fixed text, with some codes sharing one: 2, 3 and 4 all give
 * "close". A code without a case gives null, on which connection::OnStatus skips the status
 * message.
 */
#include "wrapper/sessions/ConnectionStatusText.h"

namespace qvwrapper {

const char* ConnectionStatusText(uintptr_t code) {
  switch (code) {
    case 0: return "connecting";
    case 2:
    case 3:
    case 4: return "close";
    case 101: return "success";
    case 102: return "user logined";
    case 103:
    case 104: return "user or password error";
    case 106: return "user no right";
    case 107: return "ip filter";
    case 108: return "max user";
    case 110: return "user disabled";
    case 111: return "force change password";
    case 112: return "force close brower";
    case 113: return "forbidden ip";
    case 121: return "p2p mode";
    case 122: return "relay mode";
    default: return nullptr;
  }
}

}  // namespace qvwrapper
