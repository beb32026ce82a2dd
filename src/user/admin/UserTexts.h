// Text ids that several of the account pages show.
#pragma once

constexpr int kFailedText = 171;  // "The operation failed."
