/*
 * Defines the mode flag's storage, initialised before main runs.
 */
#include "face/widgets/FaceSearchMode.h"

bool FaceSearchMode::s_bFaceSearch = true;
