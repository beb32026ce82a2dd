// Operation numbers of the PTZ preset commands: set, clear and call a preset.
#pragma once

constexpr int kPresetSet = 16;
constexpr int kPresetClear = 17;
constexpr int kPresetCall = 18;
