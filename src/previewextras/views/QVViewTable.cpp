/*
 * Stores views in two steps, the view's own row and then one row per placed window, and reads them
 * back the same way. A new view needs addView before addViewChs, because the window rows carry the
 * id that addView sets. Reads and writes that report a result block until their callback has run,
 * so those callbacks may fill the caller's variables; deletions are posted and capture by value.
 * Work of two statements that must succeed or fail together runs in a single callback under a
 * savepoint.
 */
#include "previewextras/views/QVViewTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/QVSavepoint.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/ViewsSql.h"

namespace {
const char* const kInsertView = "INSERT INTO TView(Name,ScreenIndex, Time, CruisePlanID) VALUES(?,?,?,?)";
const char* const kUpdateView = "UPDATE TView SET Name = ?, ScreenIndex = ?, Time = ?, CruisePlanID = ? WHERE ID = ?";
const char* const kDeleteView = "DELETE FROM TView WHERE ID = ?";
const char* const kDeletePlanViews = "DELETE FROM TView WHERE CruisePlanID = ?";
// readViews takes the columns by position, so this select and the next must list them in the same
// order. CruisePlanID comes before Time here, unlike in the insert.
const char* const kSelectViews =
    "SELECT ID, Name, ScreenIndex, CruisePlanID, Time FROM TView WHERE CruisePlanID = -1 ORDER BY ID";
const char* const kSelectPlanViews =
    "SELECT ID, Name, ScreenIndex, CruisePlanID, Time FROM TView WHERE CruisePlanID = ? ORDER BY ID";
// Followed by one value group per placed window.
const char* const kInsertViewChs = "INSERT INTO TViewChannel (ChID,VideoIndex,ViewChStream,ViewID) VALUES";
const char* const kViewChGroup = "(?, ?, ?, ?)";
// The order by row id decides which of two rows for the same window wins in getViewChs.
const char* const kSelectViewChs = "SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel WHERE ViewID = ? ORDER BY ID";
const char* const kDeleteViewChs = "DELETE FROM TViewChannel WHERE ViewID = ?";
// Finds the window rows through TView, so it has to run while the plan's view rows still exist.
const char* const kDeletePlanViewChs =
    "DELETE FROM TViewChannel WHERE ViewID IN (SELECT ID FROM TView WHERE CruisePlanID = ?)";

// Gives int and qint64 fields the same 64-bit variant type for binding.
QVariant int64(qint64 value) { return QVariant(static_cast<qlonglong>(value)); }
}  // namespace

QVViewTable::QVViewTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

bool QVViewTable::run(const QString& sql, const QVariantList& values) {
  return viewsql::run(m_db, QVSqlStatement(sql, values));
}

// Writes the view's row only; the channels in ChMap are not touched.
bool QVViewTable::addView(QVView& view) {
  const QVariantList values{view.Name, int64(view.ScreenIndex), int64(view.Time), int64(view.CruisePlanID)};
  return viewsql::insert(m_db, QVSqlStatement(QString::fromLatin1(kInsertView), values), view.ID);
}

bool QVViewTable::modView(QVView& view) {
  return run(QString::fromLatin1(kUpdateView),
             {view.Name, int64(view.ScreenIndex), int64(view.Time), int64(view.CruisePlanID), int64(view.ID)});
}

// Queued: the window rows and then the view rows, in one unit, so that a
// view never stays without the rows it had nor leaves rows behind for a
// later view (whatever the file's own keys do).
void QVViewTable::deleteQueued(const char* windows, const char* views, qint64 id) {
  if (!m_db) return;
  const QVariantList values{int64(id)};
  // Runs after this function has returned, so everything is captured by value. The two text
  // pointers stay valid because the callers pass string constants of static lifetime.
  m_db->postSqlexec([windows, views, values](QSqlQuery*, bool ok) {
    if (!ok) return;  // the database thread has stopped
    qvDataBase db;
    QVSavepoint unit(db);
    if (!unit.isOpen()) return;
    // The window rows go first, as the plan's window deletion looks up its views in TView. If
    // either statement fails, the commit is skipped.
    if (db.execSql(QVSqlStatement(QString::fromLatin1(windows), values)) &&
        db.execSql(QVSqlStatement(QString::fromLatin1(views), values)))
      unit.commit();
  });
}

bool QVViewTable::delView(qint64 id) {
  deleteQueued(kDeleteViewChs, kDeleteView, id);
  return true;
}

void QVViewTable::delViewEx(qint64 planId) { deleteQueued(kDeletePlanViewChs, kDeletePlanViews, planId); }

// Shared by both view reads. A failed query adds nothing, so the caller cannot tell it from an
// empty result.
void QVViewTable::readViews(QList<QVView*>& views, const QString& sql, const QVariantList& values) {
  if (!m_db) return;
  m_db->sendSqlexec(QVSqlStatement(sql, values), [&views](QSqlQuery* query, bool ok) {
    if (!ok || !query) return;
    while (query->next()) {
      auto* view = new QVView();
      view->ID = query->value(0).toLongLong();
      view->Name = query->value(1).toString();
      view->ScreenIndex = query->value(2).toInt();
      view->CruisePlanID = query->value(3).toLongLong();
      view->Time = query->value(4).toInt();
      views.append(view);
    }
  });
}

QList<QVView*> QVViewTable::getViews() {
  QList<QVView*> views;
  readViews(views, QString::fromLatin1(kSelectViews), {});
  return views;
}

void QVViewTable::getViewsEx(QList<QVView*>& views, qint64 planId) {
  readViews(views, QString::fromLatin1(kSelectPlanViews), {int64(planId)});
}

namespace {
// One insert of every placed window of the view.
QVSqlStatement viewChsInsert(const QVView& view) {
  // Groups and values grow together, four values to a group. Windows 0 and 3 give two groups and
  // eight values: channel, 0, stream, view id, then channel, 3, stream, view id. The view must
  // already have its id.
  QStringList groups;
  QVariantList values;
  for (auto it = view.ChMap.cbegin(); it != view.ChMap.cend(); ++it) {
    groups << QString::fromLatin1(kViewChGroup);
    values << int64(it.value().ChID) << int64(it.key()) << int64(it.value().ViewChStream) << int64(view.ID);
  }
  return QVSqlStatement(QString::fromLatin1(kInsertViewChs) + groups.join(QLatin1Char(',')), values);
}
}  // namespace

bool QVViewTable::addViewChs(QVView& view) {
  // Without a group the statement would end at VALUES, which is not valid SQL.
  if (view.ChMap.isEmpty()) return true;
  return viewsql::run(m_db, viewChsInsert(view));
}

void QVViewTable::getViewChs(QMap<qint64, ViewChInfo>& chs, qint64 viewId) {
  // Cleared before the database check, so a missing database or a failed read leaves an empty map
  // instead of old entries.
  chs.clear();
  if (!m_db) return;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kSelectViewChs), {int64(viewId)}),
                    [&chs](QSqlQuery* query, bool ok) {
                      if (!ok || !query) return;
                      while (query->next()) {
                        ViewChInfo info;
                        info.ChID = query->value(0).toLongLong();
                        info.ViewChStream = query->value(2).toInt();
                        // Assigning through the key overwrites an earlier row: rows with windows
                        // 2, 5, 2 leave two entries, window 2 with the last row's channel.
                        chs[query->value(1).toLongLong()] = info;
                      }
                    });
}

// The old rows go and the new ones come in one unit: a failed insert keeps
// the old rows rather than leaving the view without its windows.
bool QVViewTable::modViewChs(QVView& view) {
  if (!m_db) return false;
  const QVSqlStatement remove(QString::fromLatin1(kDeleteViewChs), {int64(view.ID)});
  // A view without windows needs the deletion only; the insert is then neither built usefully nor
  // run.
  const bool insert = !view.ChMap.isEmpty();
  const QVSqlStatement add = insert ? viewChsInsert(view) : QVSqlStatement();
  bool done = false;
  // Capturing everything by reference works because the call waits for the callback.
  m_db->sendSqlexec([&](QSqlQuery*, bool ok) {
    if (!ok) return;
    qvDataBase db;
    QVSavepoint unit(db);
    if (!unit.isOpen() || !db.execSql(remove) || (insert && !db.execSql(add))) return;
    // The result is true only once the commit has succeeded; each earlier exit leaves it false.
    done = unit.commit();
  });
  return done;
}

// The window insert has no fixed text, so it is listed in its form for one window.
QStringList QVViewTable::sqlTexts() {
  return sqlTextList({kInsertView, kUpdateView, kDeleteView, kDeletePlanViews, kSelectViews, kSelectPlanViews,
                      kSelectViewChs, kDeleteViewChs, kDeletePlanViewChs}) +
         QStringList(QString::fromLatin1(kInsertViewChs) + QString::fromLatin1(kViewChGroup));
}
