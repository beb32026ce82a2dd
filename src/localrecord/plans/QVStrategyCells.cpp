/*
 * Builds the cell values that channel tables show from a channel and the strategy it holds. The
 * strategy is looked up anew for each stream or strategy cell, so an edit shows the next time the
 * cell is asked for. A missing channel, strategy or service leads to an empty value or a refusal.
 */
#include "localrecord/plans/QVStrategyCells.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"

namespace {
constexpr int kTextMainStream = 1062;
constexpr int kTextSubStream = 1063;
}  // namespace

QStringList QVStrategyCells::channelTitles() {
  // Literal ids: the language table's scan reads them.
  return {coreText(107), coreText(491), coreText(490), coreText(1082), coreText(1085)};
}

QVariant QVStrategyCells::channelCell(int column, int row, const qvChannelData* channel) {
  if (!channel) return QVariant();
  switch (column) {
    case NumberColumn: return row + 1;
    case DeviceColumn: return channel->getDeviceName();
    case ChannelNameColumn: return channel->itemName();
    case StreamColumn: return streamText(strategyOf(channel));
    case StrategyColumn: {
      const std::optional<QVLocalRecordStrategy> strategy = strategyOf(channel);
      return strategy ? strategy->Name : QString();
    }
    default: return QVariant();
  }
}

std::optional<QVLocalRecordStrategy> QVStrategyCells::strategyOf(const qvChannelData* channel) {
  // -1 marks a channel without a strategy and must be caught before the ID is cast to unsigned.
  if (!channel || channel->m_localRecordStrategyID == -1) return std::nullopt;
  const auto* holder = Model_ServiceLocator::service<localrecordscheduleModelMng>();
  // The holder returns a copy, so the result stays valid even if the strategy is deleted
  // afterwards.
  return holder ? holder->SearchLocalRecordStrategyById(quint64(channel->m_localRecordStrategyID)) : std::nullopt;
}

QString QVStrategyCells::streamText(const std::optional<QVLocalRecordStrategy>& strategy) {
  if (!strategy) return QString();
  // Any stream type other than 0 is shown as the sub stream, so an unexpected stored value such as
  // 2 still gets a text.
  return coreText(strategy->LocalRecordStreamType != QVLocalRecordStrategy::kMainStream ? kTextSubStream
                                                                                      : kTextMainStream);
}

bool QVStrategyCells::maySchedule(qvChannelData* channel) {
  // Without a rights service the answer is no.
  QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  return rights && rights->isPermissionChannelLocalRecordSchedule(channel);
}
