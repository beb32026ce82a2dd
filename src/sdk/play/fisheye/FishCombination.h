// What each combination is: its mount mode, its views by model (the model
// table) and its default attribute block (layout, angles, link to the
// overview view, projections).
#pragma once

#include <cstdint>

#include "sdk/play/fisheye/QVFishEye.h"

// 41 rows (combination) of 11 cells (view model): number of views.
typedef int8_t FishModelTable[FISH_COMB_NUM][FISH_MODEL_NUM];

// Writes the non-zero cells of a table the caller zeroed.
void fishCreateModelTable(FishModelTable table);
// Number of views of a combination; 0 outside 0-40.
int fishGetChn(qvFISHEYE_COMB_TYPE_E type);
// Mount mode of a combination; FISH_MOUNT_INVALID (with a log line) outside 0-40.
qvFISHEYE_MOUNT_MODE_E fishCombType2MountMode(qvFISHEYE_COMB_TYPE_E type);
// The flat-picture combinations (the fisheye circle drawn as it is).
bool FishIsFlatSource(qvFISHEYE_COMB_TYPE_E type);
// Combinations whose panorama is drawn as two half-height strips.
bool FishIsDoubleStrip(qvFISHEYE_COMB_TYPE_E type);
bool FishIsValidComb(qvFISHEYE_COMB_TYPE_E type);

// Fills the default attribute block of a combination (0-40) into a zeroed block.
void fishParamDefault(qvFISHEYE_ATTR_S& attr, qvFISHEYE_COMB_TYPE_E type, const FishModelTable table);
