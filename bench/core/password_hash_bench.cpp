// The check of an operator's password at login (a salted PBKDF2-HMAC-SHA256
// hash of 600,000 rounds) against the same derivation by OpenSSL's generic
// PKCS5_PBKDF2_HMAC, the reference, measured in the same run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QString>

#include "core/crypto/PasswordHash.h"

namespace {

void BM_PasswordCheck(benchmark::State& state) {
  const QString hash = qvPasswordHash::make(QStringLiteral("QvBench-2026"));
  for (auto _ : state) benchmark::DoNotOptimize(qvPasswordHash::verify(QStringLiteral("QvBench-2026"), hash));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSslDerivationReference(benchmark::State& state) {
  const unsigned char salt[16] = {};
  unsigned char out[32];
  for (auto _ : state)
    benchmark::DoNotOptimize(PKCS5_PBKDF2_HMAC("QvBench-2026", 12, salt, sizeof salt, qvPasswordHash::kDefaultIterations,
                                               EVP_sha256(), sizeof out, out));
}
BENCHMARK(BM_OpenSslDerivationReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
