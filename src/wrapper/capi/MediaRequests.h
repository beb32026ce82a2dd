// What the media calls of the C interface read from their JSON: the picture
// fitting mode and the fisheye control requests handed to the player.
#pragma once

#include <json/json.h>

#include "sdk/play/fisheye/QVFishEye.h"

namespace qvwrapper {

// "proportion": "full window" 0, "picture proportion" 1, "4:3 proportion"
// 2, "16:9 proportion" 3, anything else 0.
int ProportionMode(const Json::Value& request);

// A pointer event from "mouse flag" ("mouse move", "mouse wheel", "mouse
// lbutton down", "mouse lbutton up", "mouse lbutton dbclick", "mouse
// rbutton dbclick"), "mouse x", "mouse y" and "mouse delta"; false for any
// other flag.
bool FishMouseRequest(const Json::Value& request, _FISH_CONTROL_REQ_S_& out);
// A PTZ move from "operation" ("left", "right", "up", "down", "up left",
// "up right", "down left", "down right", "zoom in", "zoom out", "auto
// scan"), "speed" (tenths) and "flag" ("start" starts); false for any
// other operation.
bool FishPtzRequest(const Json::Value& request, _FISH_CONTROL_REQ_S_& out);

}  // namespace qvwrapper
