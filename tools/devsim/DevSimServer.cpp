/*
 * Forwards the public interface to a DevSimCore, which the header only declares, so users of the
 * server do not compile against the core. The core is created in the constructor and stays until
 * the server is destroyed, so m_core is set before Start and still set after Stop.
 * StartDevSimFromText joins parsing, construction and start into one call.
 */
#include "devsim/DevSimServer.h"

#include "devsim/DevSimCore.h"

namespace devsim {

DevSimServer::DevSimServer(DevSimConfig config, DevSimOptions options)
    : m_core(std::make_unique<DevSimCore>(std::move(config), std::move(options))) {}

// Defined here because deleting m_core needs the complete DevSimCore. Stop runs in the body, thus
// before the core is destroyed.
DevSimServer::~DevSimServer() { Stop(); }

bool DevSimServer::Start(std::string& error) { return m_core->Start(error); }
void DevSimServer::Stop() { m_core->Stop(); }
bool DevSimServer::WaitStopped(uint32_t timeoutMs) { return m_core->WaitStopped(timeoutMs); }
bool DevSimServer::Stopped() const { return m_core->Stopped(); }
LoopbackEndpoint DevSimServer::Endpoint() const { return m_core->Endpoint(); }
LoopbackEndpoint DevSimServer::ControlEndpoint() const { return m_core->ControlEndpoint(); }
std::string DevSimServer::Command(const std::string& line) { return m_core->Command(line); }
// Do not keep this reference, or those from Config and Services, beyond the server's life;
// SentStreams, Talks and Recordings return values instead.
DevSimLog& DevSimServer::Log() { return m_core->Log(); }
const DevSimConfig& DevSimServer::Config() const { return m_core->Config(); }
size_t DevSimServer::MainConnections() const { return m_core->MainCount(); }
size_t DevSimServer::Streams() const { return m_core->StreamCount(); }
std::vector<SentStream> DevSimServer::SentStreams() const { return m_core->SentStreams(); }
TalkRecord DevSimServer::Talks() const { return m_core->Talk().Record(); }
DevSimServices& DevSimServer::Services() { return m_core->Services(); }
std::vector<Recording> DevSimServer::Recordings() const { return m_core->Records().All(); }
std::vector<std::vector<uint8_t>> DevSimServer::RecordedFrames(uint32_t channel, uint8_t streamType, uint64_t fromUs,
                                                               uint64_t toUs, uint32_t typeFilter) const {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function that takes the core.
  return devsim::RecordedFrames(*m_core, channel, streamType, fromUs, toUs, typeFilter);
}
std::vector<UpgradeRecord> DevSimServer::Upgrades() const { return m_core->Jobs().Upgrades(); }
int64_t DevSimServer::DeviceClockS() const { return m_core->Jobs().DeviceNowS(); }

std::unique_ptr<DevSimServer> StartDevSimFromText(const std::string& configText, const std::string& host,
                                                  uint32_t lifetimeMs, std::string& error) {
  DevSimConfig config;
  if (!ParseConfigText(configText, config, error)) return nullptr;
  DevSimOptions options;
  options.listen = {host, 0};
  options.lifetimeMs = lifetimeMs;
  auto server = std::make_unique<DevSimServer>(std::move(config), std::move(options));
  // On failure the server goes out of scope here and its destructor calls Stop.
  if (!server->Start(error)) return nullptr;
  return server;
}

}  // namespace devsim
