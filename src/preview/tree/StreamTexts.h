// Text ids of the three streams the preview tree and device list offer.
#pragma once

constexpr int kTextMainStream = 238;
constexpr int kTextMobileStream = 240;
constexpr int kTextSubStream = 243;
