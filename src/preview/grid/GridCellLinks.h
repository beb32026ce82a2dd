// What the grid asks of a cell that the cell's sound, talk, recording,
// snapshot, picture and control-bar parts provide. Until those parts are in
// the cell, no cell wants sound, records or talks, the commands do nothing
// and there is no bar to hide or update.
#pragma once

class PreviewVideo;
class PreviewVideoFrame;

bool cellSoundWanted(const PreviewVideo* video);
void openCellSound(PreviewVideoFrame* frame);
void hideGridControlBar();

bool cellRecording(const PreviewVideo* video);
bool cellTalking(const PreviewVideo* video);
int openTalkCount();
void frameStartCapture(PreviewVideoFrame* frame);
void frameStartOrStopRecord(PreviewVideoFrame* frame);
void frameSwitchDisplayScale(PreviewVideoFrame* frame, int index);
void videoOpenTalk(PreviewVideo* video);
void videoOpenFisheye(PreviewVideo* video);
void videoOpenLightAndRGBSetting(PreviewVideo* video);
void updateGridControlBarButtons();
