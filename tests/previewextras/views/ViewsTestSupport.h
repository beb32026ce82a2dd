// What the tests of saved views and tour plans share: rows written with the
// sqlite3 shell, a notice recorder installed as the notice service, and the
// operator's side of the name dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "support/qt/ModalAnswers.h"

namespace viewstest {

// Inserts a TView row with the sqlite3 shell; its id, or 0 on failure.
qint64 insertView(const QString& db, const QString& name, int screen, int time = 0, qint64 plan = -1);
// Inserts a TViewChannel row; false on failure.
bool insertViewChannel(const QString& db, qint64 viewId, qint64 chId, qint64 videoIndex, int stream);
// Inserts a TCruisePlan row; its id, or 0 on failure.
qint64 insertPlan(const QString& db, const QString& name, bool isDefault = false);
// A trigger that refuses every statement of the kind (INSERT, UPDATE,
// DELETE) on the table.
bool refuse(const QString& db, const QString& kind, const QString& table);

// Records the notices' texts while it lives.
class NoticeRecorder : public qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> {
 public:
  const QStringList& texts() const { return (*this)->texts; }
};

// Plays the operator in the name dialog: types each text in turn and presses
// OK; the last one must be accepted. The frame's title is appended to
// titles when given.
qvtest::ModalAnswers::Action typeNames(const QStringList& attempts, QStringList* titles = nullptr);

}  // namespace viewstest
