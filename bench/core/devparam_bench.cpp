// The cost of decoding one all-status report (610) of a 256-channel recorder
// with the capability model, against the copy of the same report into the
// event that brings it to the main thread (the reference measured in the
// same run). Every channel has motion, I/O, PIR and recording bits set.
#include <benchmark/benchmark.h>

#include <QJsonObject>
#include <vector>

#include "core/capability/QVDevParamWrap.h"
#include "events/CustomEvents.h"

namespace {

constexpr int kChannels = 256;
constexpr int kAllStatusBytes = 2220;

std::vector<char> Report() {
  std::vector<char> r(kAllStatusBytes, 0);
  auto u32 = [&](size_t offset, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) r[offset + i] = static_cast<char>(v >> (8 * i));
  };
  u32(20, 0xAAAAAAAA);
  u32(28, 0x55555555);
  u32(1412, 0xFFFF0000);
  for (size_t k = 0; k < 8; ++k) {
    u32(384 + 4 * k, 0xAAAAAAAA);
    u32(416 + 4 * k, 0x55555555);
    u32(704 + 4 * k, 0x0F0F0F0F);
  }
  for (size_t i = 0; i < 32; ++i) r[300 + i] = 1;
  for (size_t i = 0; i < 256; ++i) r[448 + i] = 1;
  return r;
}

void BM_InputStrcutAllStatus256(benchmark::State& state) {
  QVDevParamWrap wrap;
  QJsonObject info{{"ChannelNum", kChannels}, {"AnalogChNum", 0}};
  wrap.init(6, info, 1);  // another vendor: no settings are touched
  std::vector<char> report = Report();
  for (auto _ : state) {
    wrap.inputStrcut(610, report.data(), kAllStatusBytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InputStrcutAllStatus256);

// Reference: the copy every raw report already costs on its way.
void BM_ReportEventCopy(benchmark::State& state) {
  std::vector<char> report = Report();
  for (auto _ : state) {
    QAlaramEvent event(EVT_DEV_ALARM_DATA, 610, report.data(), kAllStatusBytes, nullptr);
    benchmark::DoNotOptimize(event.m_data);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReportEventCopy);

// The long alarm record of the same recorder: all 256 channels in the mask.
void BM_InputStrcutLongAlarm256(benchmark::State& state) {
  QVDevParamWrap wrap;
  QJsonObject info{{"ChannelNum", kChannels}, {"AnalogChNum", 0}, {"GetAlarmChns", 1}};
  wrap.init(6, info, 1);
  std::vector<char> record(616, '\xFF');
  for (auto _ : state) {
    wrap.inputStrcut(191, record.data(), static_cast<int>(record.size()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InputStrcutLongAlarm256);

}  // namespace
