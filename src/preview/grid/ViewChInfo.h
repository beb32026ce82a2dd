// The saved view's window record belongs to the live-view extras; the grid
// fills and reads the same record.
#pragma once

#include "previewextras/views/ViewChInfo.h"
