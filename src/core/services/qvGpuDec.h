// Whether GPU video decoding is available. No GPU decoder is built, so the
// answer is false unless whoever probes the decoders (or a test) says
// otherwise; the start-up code and the general settings page ask it.
#pragma once

class qvGpuDec {
 public:
  static bool isSupportGpuDec();
  static void setSupportGpuDec(bool supported);
};
