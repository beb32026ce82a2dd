// Runs a channel's picture settings dialog modally in the common dialog
// frame (title text 311); the frame and the dialog go when it returns.
#pragma once

class devBase;
class qvChannelData;

class PreviewVideoSettingRunner {
 public:
  static void run(devBase* device, qvChannelData* channel);
};
