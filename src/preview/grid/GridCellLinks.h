// What the grid asks of a cell that the cell's sound and control-bar parts
// provide: whether the operator wants the cell's sound, opening it, and
// hiding the control bar of the cells. Until those parts are in the cell,
// no cell wants sound, opening it does nothing and there is no bar to hide.
#pragma once

class PreviewVideo;
class PreviewVideoFrame;

bool cellSoundWanted(const PreviewVideo* video);
void openCellSound(PreviewVideoFrame* frame);
void hideGridControlBar();
