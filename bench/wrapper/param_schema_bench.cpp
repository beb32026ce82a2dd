// The parameter page engine per key of the schema: a query's conversion of
// 64 channels' blocks to the answer text and a save's conversion of that
// text back to blocks (both on a stand-in device, so only the engine is
// measured), beside jsoncpp alone copying and writing the same answer; then
// query and save round trips through the C interface against the simulator
// (64 channels on loopback), p50 and p95 per key. A key whose family built
// its page is measured on that page (its hooks and answer shape, under its
// own key); the others on the engine's page of their schema.
//
// Targets: conversion under 15 ms per key (814, the 65544-byte PTZ table,
// under 40 ms); round trips p95 under 50 ms (814: 100 ms). Keys over their
// target are marked "over"; the program never fails on speed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SchemaProbePage.h"
#include "wrapper/WrapperTestSupport.h"
#include "devsim/DevSimServer.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/param/ParamCacheSet.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/SchemaPage.h"

using namespace qvwrapper;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kChannels = 64;
constexpr int32_t kPtzLinkKey = 814;
constexpr int32_t kIpChannelKey = 530;  // saved through its commands: a modify of channel 0
constexpr int32_t kPushKey = 596;         // save only: a phone's registration
constexpr int32_t kCertificateKey = 823;  // save only: a certificate's removal

// Pages that answer no query: only their saves are measured.
bool SaveOnly(const ParamPageSchema& s) { return s.key == kPushKey || s.key == kCertificateKey; }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5))];
}

// The median of `rounds` runs: the machine is shared, a mean would carry
// every other program's bursts.
double Ms(const std::function<void()>& work, int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return Percentile(times, 0.5);
}

// The keys named on the command line, or every key.
std::vector<int32_t> g_only;

bool Measured(const ParamPageSchema& s) {
  if (!g_only.empty() && std::find(g_only.begin(), g_only.end(), s.key) == g_only.end()) return false;
  return s.shape != ParamShape::None;
}

// The family's built page of a key, or the engine's page of its schema.
std::unique_ptr<SchemaPage> PageOf(const ParamPageSchema& s) {
  ParamPageRegistry::Instance().Build();
  if (const auto row = ParamPageRegistry::Instance().Find(s.key)) {
    std::unique_ptr<CParamBase> page(row->create());
    if (auto* built = dynamic_cast<SchemaPage*>(page.get())) {
      page.release();
      return std::unique_ptr<SchemaPage>(built);
    }
  }
  return std::make_unique<SchemaPage>(s);
}

bool Built(const ParamPageSchema& s) {
  ParamPageRegistry::Instance().Build();
  const auto row = ParamPageRegistry::Instance().Find(s.key);
  if (!row) return false;
  const std::unique_ptr<CParamBase> page(row->create());
  return dynamic_cast<SchemaPage*>(page.get()) != nullptr;
}

// What a save of no change sends: the empty list, or the empty object of a
// one-block page (the PTZ linkage page saves its list alone).
const char* NoChange(const ParamPageSchema& s, const std::string& answer) {
  if (s.key == kPushKey)
    return "{\"device token\":\"t\",\"channel id\":\"c\",\"api key\":\"a\",\"secret key\":\"s\","
           "\"deviece name\":\"d\",\"phone name\":\"p\",\"phone type\":\"y\"}";
  if (s.key == kCertificateKey) return "{\"CerType\":0,\"bInstall\":0}";
  if (s.key == kIpChannelKey) return "{\"type\":1,\"data\":{\"boundchannel\":0}}";
  if (s.key == kPtzLinkKey || (!answer.empty() && answer[0] == '[')) return "[]";
  return "{}";
}

void Conversions() {
  std::printf(
      "Conversion per key, %u channels (ms, median): to JSON, from JSON; jsoncpp alone copying and writing the answer, "
      "and parsing it\n",
      kChannels);
  std::printf("%7s %-20s %7s %9s %9s %9s %9s %9s\n", "key", "class", "blocks", "bytes", "to_json", "from_json",
              "jc_write", "jc_parse");
  double worst = 0;
  for (const ParamPageSchema* s : ParamSchemas()) {
    if (!Measured(*s)) continue;
    wraptest::ParamTestDevice device(*s, kChannels, 7);
    ParamCacheSet caches;
    const std::unique_ptr<SchemaPage> made = PageOf(*s);
    SchemaPage& page = *made;
    page.set_transport_for_test(&device);
    page.set_caches(&caches);
    const std::string answer = page.QueryAll(false);  // warm
    // The save's text: the answer, or the list a page's save takes from it.
    std::string text = SaveOnly(*s) ? NoChange(*s, answer) : answer;
    if (s->key == kPtzLinkKey) {
      Json::Value v;
      ParseJsonText(answer.c_str(), v);
      text = WriteFastJsonText(v[s->listKey]);
    }
    if (s->key == kIpChannelKey) {
      // Channel 0's row as a modify command, in the keys the command reads.
      Json::Value v, data;
      ParseJsonText(answer.c_str(), v);
      data["boundchannel"] = 0;
      data["ip"] = v[0]["sIPAddr"];
      data["port"] = v[0]["Port"];
      data["username"] = v[0]["UserName"];
      data["password"] = v[0]["UserPW"];
      data["devalias"] = v[0]["DevAlias"];
      Json::Value command;
      command["type"] = 1;
      command["data"] = data;
      text = WriteFastJsonText(command);
    }
    const int rounds = s->key == kPtzLinkKey ? 5 : 20;
    const double to = Ms([&] { page.QueryAll(false); }, rounds);
    const double from = Ms([&] { page.SaveAll(text); }, rounds);
    Json::Value parsed;
    ParseJsonText(answer.c_str(), parsed);
    const double jsoncpp = Ms(
        [&] {
          const Json::Value copy = parsed;
          WriteFastJsonText(copy);
        },
        rounds);
    const double parse = Ms(
        [&] {
          Json::Value v;
          ParseJsonText(answer.c_str(), v);
        },
        rounds);
    const double limit = s->key == kPtzLinkKey ? 40.0 : 15.0;
    worst = std::max({worst, to, from});
    std::printf("%7d %-20s %7zu %9zu %9.3f %9.3f %9.3f %9.3f%s\n", s->key, s->className, device.items.size(),
                answer.size(), to, from, jsoncpp, parse, to > limit || from > limit ? " over" : "");
  }
  std::printf("slowest conversion: %.3f ms\n\n", worst);
}

void RoundTrips() {
  wraptest::SchemaProbePage::Register();
  // The built-in device's small streams: the store is what is measured.
  std::string error;
  const auto sim = devsim::StartDevSimFromText("[device]\nchannels = 64\n[user admin]\npassword = admin1\nadmin = 1\n", "127.0.0.1", 600000, error);
  if (!sim) {
    std::printf("round trips: the simulator did not start: %s\n", error.c_str());
    return;
  }
  wraptest::WrapperRecorder rec;
  CQVDevice device;
  const device_login_param login =
      rec.LoginParam(&device, wraptest::LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin1"));
  if (device.login(&login) != 0 || rec.WaitForStatus("success", 20000) < 0) {
    std::printf("round trips: no login to the simulator\n");
    return;
  }
  Json::Value envelope;
  envelope["message"] = wraptest::SchemaProbePage::kProbeKey;
  std::vector<char> buffer(4 * 1024 * 1024);
  std::printf("Round trips against the simulator, %u channels (ms): query p50 p95, save p50 p95\n", kChannels);
  std::printf("%7s %-20s %9s %9s %9s %9s\n", "key", "class", "q_p50", "q_p95", "s_p50", "s_p95");
  double worst = 0;
  for (const ParamPageSchema* s : ParamSchemas()) {
    if (!Measured(*s) || s->message == 505) continue;  // the user list is not the store's
    // A built page under its own key, the others through the probe.
    envelope["message"] = Built(*s) ? s->key : wraptest::SchemaProbePage::kProbeKey;
    wraptest::SchemaProbePage::Serve(s->key);
    std::vector<double> queries, saves;
    envelope["type"] = 1000;
    const std::string query = WriteJsonText(envelope);
    envelope["type"] = 2000;
    const std::string save = WriteJsonText(envelope);
    const bool asks = !SaveOnly(*s);
    bool failed = asks && qv_query_param(&device, query.c_str(), buffer.data(), static_cast<int>(buffer.size())) != 0;
    const char* nothing = NoChange(*s, failed || !asks ? std::string() : std::string(buffer.data()));
    for (int i = 0; i < 20 && !failed; ++i) {
      auto t0 = Clock::now();
      if (asks) {
        failed = qv_query_param(&device, query.c_str(), buffer.data(), static_cast<int>(buffer.size())) != 0;
        queries.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
      t0 = Clock::now();
      failed = failed || qv_set_param(&device, save.c_str(), nothing) != 0;
      saves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const double limit = s->key == kPtzLinkKey ? 100.0 : 50.0;
    const double q95 = Percentile(queries, 0.95), s95 = Percentile(saves, 0.95);
    worst = std::max({worst, q95, s95});
    std::printf("%7d %-20s %9.3f %9.3f %9.3f %9.3f%s%s\n", s->key, s->className, Percentile(queries, 0.5), q95,
                Percentile(saves, 0.5), s95, q95 > limit || s95 > limit ? " over" : "", failed ? " FAILED" : "");
  }
  std::printf("slowest round trip p95: %.3f ms\n", worst);
  device.logout();
}

}  // namespace

// Arguments: keys to measure alone (all by default); "--no-round-trips"
// measures the conversions only.
int main(int argc, char** argv) {
  bool roundTrips = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-round-trips")
      roundTrips = false;
    else
      g_only.push_back(std::atoi(argv[i]));
  }
  Conversions();
  if (roundTrips) RoundTrips();
  return 0;
}
