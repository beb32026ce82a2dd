/*
 * Defines the one lcFace category object that the header declares.
 */
#include "face/FaceLog.h"

Q_LOGGING_CATEGORY(lcFace, "qv.face")
