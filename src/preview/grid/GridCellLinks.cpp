/*
 * Answers the grid's questions about its cells with fixed values: the queries return false or zero
 * and the commands have empty bodies. No argument is read, so a null pointer is accepted
 * everywhere.
 */
#include "preview/grid/GridCellLinks.h"

bool cellSoundWanted(const PreviewVideo*) { return false; }

void openCellSound(PreviewVideoFrame*) {}

void hideGridControlBar() {}

bool cellRecording(const PreviewVideo*) { return false; }

bool cellTalking(const PreviewVideo*) { return false; }

int openTalkCount() { return 0; }

void frameStartCapture(PreviewVideoFrame*) {}

void frameStartOrStopRecord(PreviewVideoFrame*) {}

void frameSwitchDisplayScale(PreviewVideoFrame*, int) {}

void videoOpenTalk(PreviewVideo*) {}

void videoOpenFisheye(PreviewVideo*) {}

void videoOpenLightAndRGBSetting(PreviewVideo*) {}

void updateGridControlBarButtons() {}
