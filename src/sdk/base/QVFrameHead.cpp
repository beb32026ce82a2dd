#include "sdk/base/QVFrameHead.h"
