// A frame target in memory: what the offscreen surface offers when a test
// asks it to take frames drawn on the processor.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/play/render/CpuFrameTarget.h"

class MemoryFrameTarget : public QVCpuFrameTarget {
 public:
  bool Begin(int width, int height, uint8_t** pixels, int* stride) override;
  void Present() override;
  bool ReadBack(std::vector<uint8_t>& rgba, int* width, int* height) override;
  int Presented() const { return m_presented; }

 private:
  std::vector<uint8_t> m_drawing;
  std::vector<uint8_t> m_shown;
  int m_width = 0, m_height = 0;
  int m_shownWidth = 0, m_shownHeight = 0;
  int m_presented = 0;
};
