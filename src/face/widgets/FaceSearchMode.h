// Whether the face page is in face search mode (true, the start) or in
// human and vehicle object search mode: process-wide, written by the face
// page's mode buttons, read by the result grid, which offers its
// quick-compare menu only in face mode.
#pragma once

class FaceSearchMode {
 public:
  static bool s_bFaceSearch;
};
