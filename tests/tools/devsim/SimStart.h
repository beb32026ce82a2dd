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

// A simulator on a chosen port (0: any), e.g. started again where an
// earlier one listened.
inline std::unique_ptr<devsim::DevSimServer> StartSimAt(const std::string& configText, const std::string& host,
                                                        uint16_t port, uint32_t lifetimeMs = 60000) {
  std::string error;
  devsim::DevSimConfig config;
  if (!devsim::ParseConfigText(configText, config, error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  devsim::DevSimOptions options;
  options.listen = {host, port};
  options.lifetimeMs = lifetimeMs;
  auto sim = std::make_unique<devsim::DevSimServer>(std::move(config), std::move(options));
  if (!sim->Start(error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return sim;
}

}  // namespace devsimtest
