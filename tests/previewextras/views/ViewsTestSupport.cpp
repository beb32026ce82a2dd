/*
 * Writes test rows straight into a database file through the sqlite3 shell, so a test can set up
 * or block data without the code it checks. Statements are built as text, with names turned into
 * SQL literals first, and the tables must already exist. The dialog helper does nothing when
 * called; it returns an action to run once the dialog is open.
 */
#include "previewextras/views/ViewsTestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "previewextras/views/QVModifyNameDialog.h"
#include "support/qt/SqliteShell.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace viewstest {

namespace {
// Doubles each single quote and adds the outer ones: Yard's becomes 'Yard''s'.
QString quoted(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// last_insert_rowid() belongs to the connection, so the SELECT has to run in the same shell call
// as the insert. Output that is no number turns into 0.
qint64 insertReturningId(const QString& db, const QString& insert) {
  const QString id = qvtest::sqlite3Value(db, insert + QStringLiteral("; SELECT last_insert_rowid();"));
  return id.toLongLong();
}
}  // namespace

qint64 insertView(const QString& db, const QString& name, int screen, int time, qint64 plan) {
  return insertReturningId(db, QStringLiteral("INSERT INTO TView(Name, ScreenIndex, Time, CruisePlanID) VALUES(%1, %2, "
                                              "%3, %4)")
                                   .arg(quoted(name))
                                   .arg(screen)
                                   .arg(time)
                                   .arg(plan));
}

// The values follow the column list, where the stream comes before the view id, unlike in the
// parameters.
bool insertViewChannel(const QString& db, qint64 viewId, qint64 chId, qint64 videoIndex, int stream) {
  return qvtest::sqlite3(db, QStringLiteral("INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) "
                                            "VALUES(%1, %2, %3, %4)")
                                 .arg(chId)
                                 .arg(videoIndex)
                                 .arg(stream)
                                 .arg(viewId))
             .exitCode == 0;
}

qint64 insertPlan(const QString& db, const QString& name, bool isDefault) {
  return insertReturningId(db, QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(%1, %2)")
                                   .arg(quoted(name))
                                   .arg(isDefault ? 1 : 0));
}

// The trigger's name is made of kind and table, so a second call for the same pair fails. It fires
// per row: an UPDATE or DELETE that matches no row still passes.
bool refuse(const QString& db, const QString& kind, const QString& table) {
  const QString sql = QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                          .arg(kind, table);
  return qvtest::sqlite3(db, sql).exitCode == 0;
}

qvtest::ModalAnswers::Action typeNames(const QStringList& attempts, QStringList* titles) {
  // The texts are copied because the action runs later; titles is kept as a pointer, so that list
  // must outlive the action.
  return [attempts, titles](QDialog* dialog) {
    auto* frame = qobject_cast<Dialog_Base*>(dialog);
    auto* body = frame ? qobject_cast<QVModifyNameDialog*>(frame->getMainWidget()) : nullptr;
    ASSERT_NE(body, nullptr) << "the name dialog";
    if (titles) *titles << frame->windowTitle();
    for (const QString& name : attempts) {
      body->nameEdit()->setText(name);
      QTest::mouseClick(body->okButton(), Qt::LeftButton);
    }
  };
}

}  // namespace viewstest
