/*
 * Defines the category lcEmapCanvas that the canvas writes its warnings to.
 */
#include "emap/canvas/EmapCanvasLog.h"

Q_LOGGING_CATEGORY(lcEmapCanvas, "qv.emap.canvas")
