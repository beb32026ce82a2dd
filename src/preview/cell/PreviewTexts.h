// Text ids that the preview's windows, its grid and its fisheye window share.
#pragma once

constexpr int kTextFisheye = 88;      // the fisheye button's tooltip
constexpr int kTextNoRight = 183;     // no right to preview the channel
constexpr int kTextRelayLimit = 996;  // the relay's limit of streams reached
