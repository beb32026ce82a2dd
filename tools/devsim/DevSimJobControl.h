// Control commands of the upgrade and picture services (README.md):
// upgrades, clock, cut-picture, thumbnail-break.
#pragma once

#include <string>
#include <vector>

#include "devsim/DevSimJobs.h"

namespace devsim {

// True when `words` is one of these commands; `reply` then holds its answer.
bool JobCommand(DevSimJobs& jobs, const std::vector<std::string>& words, std::string& reply);

}  // namespace devsim
