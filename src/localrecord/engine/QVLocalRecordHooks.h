// Local recording as the core and device management reach it
// (QVLocalRecordApi): the group tree's local-record marks add and remove the
// channels of the record-state table and stop a leaving channel's
// recording; a reload of the marks refills both tables (the record-state
// table and the recording list); the close step stops every recording.
// Over the process-wide engine and models, or those given (tests).
#pragma once

#include <QPointer>

#include "core/services/QVServiceApis.h"

class LocalRecOperatModel;
class LocalRecShowModel;
class QVLocalRecordOperator;

class QVLocalRecordHooks : public QVLocalRecordApi {
 public:
  QVLocalRecordHooks() = default;
  QVLocalRecordHooks(QVLocalRecordOperator* engine, LocalRecOperatModel* model,
                     LocalRecShowModel* recordingList = nullptr);

  void stopRecordForDelChannel(qvChannelData* channel) override;
  void InsertNewRow(qvChannelData* channel, int status) override;
  void reloadScheduleModels() override;
  bool stopAllRecordings(std::function<void(bool stopped)> done) override;

 private:
  QVLocalRecordOperator* engine() const;
  LocalRecOperatModel* model() const;
  LocalRecShowModel* recordingList() const;

  QPointer<QVLocalRecordOperator> m_engine;
  QPointer<LocalRecOperatModel> m_model;
  QPointer<LocalRecShowModel> m_recordingList;
  bool m_given = false;
};
