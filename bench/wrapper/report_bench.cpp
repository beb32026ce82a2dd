// An all-status report (610) of a 255-channel recorder (the largest channel
// count a device information block holds; the record itself covers 288
// channels) turned into JSON, as the wrapper does on every such report:
// the named report, and with the alarm summary on, the summary of every
// channel as well.
//
// References measured in the same run: jsoncpp writing the finished
// all-status object alone (the part any JSON report must pay), and parsing
// the written text back (what a receiver pays).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cstring>
#include <memory>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/report/ReportJson.h"
#include "wrapper/report/ReportState.h"

using namespace qvwrapper;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kChannels = 255;

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Every field of the record in use: record codes, active bits, counts.
std::vector<uint8_t> BusyAllStatus() {
  std::vector<uint8_t> r(kAllStatusBytes);
  Put32(&r[8], 0xFFFFFFFF);
  Put32(&r[12], 1);
  for (size_t off : {16u, 20u, 24u, 28u, 32u, 336u, 344u, 1408u, 1412u}) Put32(&r[off], 0x5A5A5A5A);
  for (uint32_t n = 0; n < 288; ++n) r[n < 32 ? 300 + n : 448 + (n - 32)] = static_cast<uint8_t>(n % 18);
  for (size_t k = 0; k < 8; ++k)
    for (size_t base : {348u, 384u, 416u, 704u, 736u})
      if (base != 348 || k < 6) Put32(&r[base + 4 * k], 0x01234567u * static_cast<uint32_t>(k + 1));
  for (size_t i = 0; i < 128; ++i) r[768 + i] = r[1993 + i] = static_cast<uint8_t>(i);
  for (size_t i = 0; i < 256; ++i) r[896 + i] = r[1152 + i] = static_cast<uint8_t>(i % 16);
  return r;
}

void Prepare(ReportState& state, bool summary) {
  state.ClearForAcceptedLogin();
  uint8_t* info = state.DevInfo().data();
  Put32(info + 4, (0x5156u << 16) | (6u << 8));  // a recorder
  info[166] = kChannels;
  info[247] = 0x04;
  Put32(info + 416, summary ? 1u << 18 : 0);
  state.PrepareAfterDevInfo();
}

double SecondsPer(const std::function<void()>& work, int rounds) {
  const auto t0 = Clock::now();
  for (int i = 0; i < rounds; ++i) work();
  return std::chrono::duration<double>(Clock::now() - t0).count() / rounds;
}

void BM_AllStatusReportToJson(benchmark::State& state) {
  const bool summary = state.range(0) != 0;
  const std::vector<uint8_t> record = BusyAllStatus();
  ReportState reports;
  Prepare(reports, summary);
  size_t bytes = 0;
  const auto t0 = Clock::now();
  for (auto _ : state) {
    ReportOutcome out;
    reports.OnReport(kRptAllStatus, record.data(), static_cast<uint32_t>(record.size()), out);
    for (const WrapperMessage& m : out.messages) bytes += m.json.size();
    benchmark::DoNotOptimize(out);
  }
  const double perReport = std::chrono::duration<double>(Clock::now() - t0).count() / state.iterations();

  const Json::Value object = AllStatusJson(WireView(record.data(), record.size()), 6);
  const std::string text = WriteJsonText(object);
  const double writeOnly = SecondsPer([&] { benchmark::DoNotOptimize(WriteJsonText(object)); }, 200);
  const double parseBack = SecondsPer(
      [&] {
        Json::Value v;
        ParseJsonText(text.c_str(), v);
        benchmark::DoNotOptimize(v);
      },
      200);
  state.counters["us_per_report"] = perReport * 1e6;
  state.counters["json_bytes"] = static_cast<double>(bytes) / state.iterations();
  state.counters["write_only_us"] = writeOnly * 1e6;
  state.counters["vs_write_only"] = perReport / writeOnly;
  state.counters["parse_back_us"] = parseBack * 1e6;
  state.counters["vs_parse_back"] = perReport / parseBack;
}
BENCHMARK(BM_AllStatusReportToJson)->ArgName("summary")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
