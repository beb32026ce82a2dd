// What the simulator serves of its recordings: record search on the main
// connection (MsgType 111/112), playback and key-frame capture on session
// sockets (121, 404), downloads of files, spans and pictures (131, 406), and
// the control commands of the record streams (README.md, "Recordings").
#pragma once

#include <string>
#include <vector>

#include "devsim/DevSimLink.h"
#include "sdk/net/msg/MsgBuf.h"

namespace devsim {

using namespace qvnet;

class DevSimCore;


// Answers one search request on a logged-in main connection.
void ServeRecordSearch(Link& link, const MsgBuf& request);
// Session sockets whose open message is `open` (after the session check).
void RunRecordPlayback(Link& link, const MsgBuf& open);
void RunRecordDownload(Link& link, const MsgBuf& open);

bool IsRecordCommand(const std::string& command);
std::string RecordCommand(DevSimCore& core, const std::vector<std::string>& words);

}  // namespace devsim
