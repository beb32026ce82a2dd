// Writes an RGB image as a PNG file (the viewer's screenshot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool LiveViewWritePng(const std::string& path, const std::vector<uint8_t>& rgb, int widthPx, int heightPx);
