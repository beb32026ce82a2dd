// A simulator started from configuration text for a test; a failure to parse
// or start is a test failure and gives null.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devsim/DevSimServer.h"

namespace devsimtest {

inline std::unique_ptr<devsim::DevSimServer> StartSim(const std::string& configText,
                                                      const std::string& host = "127.0.0.1",
                                                      uint32_t lifetimeMs = 60000) {
  std::string error;
  auto sim = devsim::StartDevSimFromText(configText, host, lifetimeMs, error);
  if (!sim) ADD_FAILURE() << error;
  return sim;
}

}  // namespace devsimtest
