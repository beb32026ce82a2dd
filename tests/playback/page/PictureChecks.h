// The group tree's playback checks as the picture tests set them: the
// remote-playback list of the page fixture, the picture marks' device and
// channel numbers chosen by the test, and the delegate modes the page asked
// for (each delegate a plain one).
#pragma once

#include <QList>
#include <QStyledItemDelegate>
#include <functional>

#include "core/services/QVServiceApis.h"

namespace pbpage {

class PictureChecks : public QVPlaybackChecksApi {
 public:
  explicit PictureChecks(std::function<QList<qvChannelData*>()> playbackChecks)
      : m_playbackChecks(std::move(playbackChecks)) {}

  QList<qvChannelData*> playbackCheckList() const override { return m_playbackChecks(); }
  void resetPlaybackChecks() override {
    device = nullptr;
    channels.clear();
    ++resets;
  }
  QAbstractItemDelegate* makePlaybackDelegate(int mode, QObject* parent) override {
    delegateModes.append(mode);
    auto* delegate = new QStyledItemDelegate(parent);
    delegate->setProperty("mode", mode);
    return delegate;
  }
  DeviceIteminfo* getSelPicDev() const override { return device; }
  QList<int> getPicChNoList() const override { return channels; }

  DeviceIteminfo* device = nullptr;
  QList<int> channels;
  QList<int> delegateModes;
  int resets = 0;

 private:
  std::function<QList<qvChannelData*>()> m_playbackChecks;
};

}  // namespace pbpage
