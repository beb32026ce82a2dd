// The grid tests' access to the built-in layouts by index (0: one window,
// 1: 2 x 2, 4: 3 x 3, ...).
#pragma once

#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"

namespace previewtest {

inline QVVideoScreenLayout& builtInLayout(int index) {
  return *QVVideoScreenLayoutManager::instance()->getLayout(index);
}

}  // namespace previewtest
