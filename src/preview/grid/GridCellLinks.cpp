#include "preview/grid/GridCellLinks.h"

bool cellSoundWanted(const PreviewVideo*) { return false; }

void openCellSound(PreviewVideoFrame*) {}

void hideGridControlBar() {}
