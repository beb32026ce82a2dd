/*
 * Writes the refused channels as text; the set behind it sorts them and keeps a repeated channel
 * single.
 */
#include "playback/search/NoAuthorityChannels.h"

#include "core/services/QVTextSource.h"
#include "playback/search/SearchTexts.h"

QString NoAuthorityChannels::channelList() const {
  QString text;
  // Widened before adding 1, so the largest quint32 does not wrap to 0.
  for (quint32 channel : m_channels) text += QStringLiteral("CH%1,").arg(quint64(channel) + 1);
  return text;
}

QString NoAuthorityChannels::noticeText() const { return channelList() + coreText(SearchTexts::kNoPermission); }
