/*
 * Passes calls from the core on to the recording engine and its two tables. Each call looks its
 * target up through engine(), model() or recordingList() and does nothing when that is null, so an
 * object destroyed earlier is simply skipped.
 */
#include "localrecord/engine/QVLocalRecordHooks.h"

#include "localrecord/engine/LocalRecOperatModel.h"
#include "localrecord/engine/QVLocalRecordOperator.h"
#include "localrecord/engine/LocalRecShowModel.h"

// m_given keeps a null argument null: the call is dropped instead of falling back to the
// process-wide object.
QVLocalRecordHooks::QVLocalRecordHooks(QVLocalRecordOperator* engine, LocalRecOperatModel* model,
                                       LocalRecShowModel* recordingList)
    : m_engine(engine), m_model(model), m_recordingList(recordingList), m_given(true) {}

QVLocalRecordOperator* QVLocalRecordHooks::engine() const {
  return m_given ? m_engine.data() : QVLocalRecordOperator::getLocalRecOperator();
}

LocalRecOperatModel* QVLocalRecordHooks::model() const {
  return m_given ? m_model.data() : LocalRecOperatModel::getLocalReModel();
}

LocalRecShowModel* QVLocalRecordHooks::recordingList() const {
  return m_given ? m_recordingList.data() : LocalRecShowModel::getRecShowModel();
}

void QVLocalRecordHooks::stopRecordForDelChannel(qvChannelData* channel) {
  if (QVLocalRecordOperator* recorder = engine()) recorder->stopRecordForDelChannel(channel);
}

void QVLocalRecordHooks::InsertNewRow(qvChannelData* channel, int status) {
  if (QVLocalRecordOperator* recorder = engine()) recorder->InsertNewRow(channel, status);
}

void QVLocalRecordHooks::reloadScheduleModels() {
  if (LocalRecOperatModel* rows = model()) rows->Initdata();
  if (LocalRecShowModel* list = recordingList()) list->Initdata();
}

bool QVLocalRecordHooks::stopAllRecordings(std::function<void(bool stopped)> done) {
  LocalRecOperatModel* rows = model();
  // False means that nothing was begun and done will not be called; after true the answer comes
  // later through done.
  if (!rows || !engine()) return false;
  rows->StopCheckedRecord(true, std::move(done));
  return true;
}
