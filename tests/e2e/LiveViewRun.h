// Runs the live viewer against an in-process simulator that plays a device
// configuration on one loopback address (its first account logs in; the
// password goes through the environment, as the viewer expects).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimServer.h"
#include "support/ChildProcess.h"
#include "support/BuildPaths.h"

namespace e2e {

class LiveViewRun {
 public:
  LiveViewRun(const devsim::DevSimConfig& config, const std::string& host) : m_host(host) {
    devsim::DevSimOptions options;
    options.listen = {host, 0};
    options.lifetimeMs = 60000;
    m_account = config.users.at(0);
    m_sim = std::make_unique<devsim::DevSimServer>(config, options);
  }
  bool Start(std::string& error) { return m_sim->Start(error); }

  // Where a screenshot named name is kept as a test artefact.
  static std::string Artifact(const std::string& name) {
    mkdir(qvtest::BuildPath("QV_ARTIFACTS_DIR"), 0755);
    return std::string(qvtest::BuildPath("QV_ARTIFACTS_DIR")) + "/" + name;
  }

  // The viewer's exit status; its standard output goes to out.
  int Run(const std::vector<std::string>& viewerArgs, std::string* out) {
    std::vector<std::string> argv = {qvtest::BuildPath("QV_LIVEVIEW"),       "--host", m_host,        "--port",
                                     std::to_string(m_sim->Endpoint().port), "--user", m_account.name};
    argv.insert(argv.end(), viewerArgs.begin(), viewerArgs.end());
    setenv("QV_DEVICE_PASSWORD", m_account.password.c_str(), 1);
    const int rc = qvtest::runProcess(argv, out);
    unsetenv("QV_DEVICE_PASSWORD");
    return rc;
  }

 private:
  std::string m_host;
  devsim::UserConfig m_account;
  std::unique_ptr<devsim::DevSimServer> m_sim;
};

}  // namespace e2e
