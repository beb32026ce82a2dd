// What the web engine needs before the QApplication exists: contexts shared
// between the engine and the widgets, and its command-line flags (no GPU
// process; as root, where Chromium's sandbox cannot run, without it).
#pragma once

class QVWebEngineSetup {
 public:
  static void prepareBeforeApplication();
};
