// The cell features of the control bar that the overlays-and-zoom work of
// the cell provides (digital zoom and the fisheye window). Until the cell
// offers them these do nothing; the control bar calls only these two.
#pragma once

class PreviewVideo;

struct PreviewCellFeatures {
  // Turns the cell's digital zoom on or off.
  static void zoom(PreviewVideo* cell);
  // Opens the fisheye window of the cell's channel.
  static void openFisheye(PreviewVideo* cell);
};
