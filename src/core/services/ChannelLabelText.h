// The shown name of a channel: the analog text for analog channels and the IP
// text for the others, each numbered from 1.
#pragma once

#include <QString>

#include "core/services/QVTextSource.h"

inline QString channelLabelText(quint64 number, quint64 analogCount) {
  constexpr int kAnalogChannelText = 1161;
  constexpr int kDigitalChannelText = 1162;
  if (number < analogCount) return QStringLiteral("%1%2").arg(coreText(kAnalogChannelText)).arg(number + 1);
  return QStringLiteral("%1%2").arg(coreText(kDigitalChannelText)).arg(number - analogCount + 1);
}
