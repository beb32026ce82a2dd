// What a log search covers, as plain values taken on the main thread: whose
// rows (a given user's, the current sub-user's and its sub-users', or every
// row for the super user), the group and channel, the sub-type and the time
// bounds (both inclusive). It writes the condition of the search with a "?"
// for every value, on the log table named "l".
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

class QVUser;
class qvChannelData;
class qvGroupData;

class QVLogScope {
 public:
  // The search's level from its group and channel: 1 neither, 2 a group,
  // 5 a group and a channel, 6 a channel without a group.
  static int judgeLogLevelFromParams(const qvGroupData* group, const qvChannelData* channel);
  // 2 when the search names a user, else 1 (the current user's scope).
  static int judgeQueryTypeFromParams(const QVUser* user);

  // Nothing can be found.
  QVLogScope() : m_searchable(false) {}
  // user: the rows of that user only; null: the current user's scope.
  // subType < 0: every sub-type. group and channel are left out of searches
  // of the system log (withPlaces false).
  QVLogScope(const QVUser* user, const QVUser* current, const qvGroupData* group, const qvChannelData* channel,
             int subType, const QDateTime& from, const QDateTime& to, bool withPlaces);

  // False when nothing can be found: a channel without a group, or no user
  // to take the scope from.
  bool searchable() const { return m_searchable; }
  // "l.UserID = ? AND ..." and its values, in order.
  const QString& condition() const { return m_condition; }
  const QVariantList& values() const { return m_values; }
  // The same scope ending at the stored time `last` when that comes before
  // its own end, so that the statement's one upper bound on the time is
  // the nearer one (the database uses only one to limit its index range).
  QVLogScope endingAt(const QString& last) const;

 private:
  void add(const char* comparison, const QVariant& value);
  void add(const char* comparison, const QVariant& first, const QVariant& second);

  bool m_searchable = true;
  QString m_condition;
  QVariantList m_values;
  int m_upperAt = -1;  // the index of the upper time bound in m_values
};
