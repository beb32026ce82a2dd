// Text ids that several of the device pages show.
#pragma once

constexpr int kAddText = 767;                 // "Add"
constexpr int kFailedText = 171;              // "The operation failed."
constexpr int kTextIncompleteAddress = 4550;  // the hint for an incomplete IPv4 address
