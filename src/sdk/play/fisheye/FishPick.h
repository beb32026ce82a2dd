// Which PTZ view a press on the overview (the linked view) picks: the view
// whose outline (or, with nine views, whose marker square) contains the
// pressed point, found by mapping the point back onto the fisheye sphere the
// way the overview maps it.
#pragma once

#include "sdk/play/fisheye/QVFishEye.h"

// fx, fy: the pressed point in fractions of the render range (origin
// bottom-left). The first passing view other than the linked one, or -1.
int FishPickPtzView(const qvFISHEYE_ATTR_S& attr, float fx, float fy);
