/*
 * Builds the condition of a search piece by piece, adding the values of a piece together with its
 * text, so that their order is that of the question marks. The constructor adds the user, the
 * places, the sub-type and last the time bounds. Where nothing can be found it only clears
 * m_searchable and still completes the condition, so callers must ask searchable() before they run
 * it.
 */
#include "alarm/log/QVLogScope.h"

#include "alarm/log/QVLogBaseClass.h"
#include "alarm/log/QVLogTime.h"
#include "core/accounts/QVUser.h"
#include "core/db/SqlStatement.h"
#include "core/tree/qvTreeNodes.h"

int QVLogScope::judgeLogLevelFromParams(const qvGroupData* group, const qvChannelData* channel) {
  if (channel) return group ? QVLogBaseClass::kGroupChannel : QVLogBaseClass::kChannelWithoutGroup;
  return group ? QVLogBaseClass::kGroup : QVLogBaseClass::kUserOnly;
}

int QVLogScope::judgeQueryTypeFromParams(const QVUser* user) { return user ? 2 : 1; }

QVLogScope::QVLogScope(const QVUser* user, const QVUser* current, const qvGroupData* group,
                       const qvChannelData* channel, int subType, const QDateTime& from, const QDateTime& to,
                       bool withPlaces) {
  if (user) {
    add("l.UserID = ?", user->ID);
  } else if (!current) {
    m_searchable = false;
  } else if (current->Type != 0) {
    // A sub-user sees its own rows and those of the users it made.
    add("l.UserID IN (SELECT ID FROM TUser WHERE ID = ? OR ParentUserID = ?)", current->ID, current->ID);
  }
  if (withPlaces) {
    switch (judgeLogLevelFromParams(group, channel)) {
      case QVLogBaseClass::kGroup:
        add("l.GroupID = ?", sqlId(group->m_ID));
        break;
      case QVLogBaseClass::kGroupChannel:
        add("l.GroupID = ?", sqlId(group->m_ID));
        add("l.GroupChannelID = ?", sqlId(channel->m_ID));
        break;
      case QVLogBaseClass::kChannelWithoutGroup:
        m_searchable = false;
        break;
      default:
        break;
    }
  }
  if (subType >= 0) add("l.LogType = ?", subType);
  add("l.HappenTime >= ? AND l.HappenTime <= ?", qvLogTime::stored(from), qvLogTime::stored(to));
  // The upper bound is the value added last: with just a group and the times, the values are
  // group, from and to, and this is 2. A comparison added after the times must not move it.
  m_upperAt = m_values.size() - 1;
}

QVLogScope QVLogScope::endingAt(const QString& last) const {
  // Only a value changes in the copy, so the condition's text fits both.
  QVLogScope narrowed(*this);
  // Stored times are text in an order that is their time order.
  if (m_upperAt >= 0 && last < m_values.at(m_upperAt).toString()) narrowed.m_values[m_upperAt] = last;
  return narrowed;
}

void QVLogScope::add(const char* comparison, const QVariant& value) {
  if (!m_condition.isEmpty()) m_condition += QStringLiteral(" AND ");
  m_condition += QLatin1String(comparison);
  m_values << value;
}

void QVLogScope::add(const char* comparison, const QVariant& first, const QVariant& second) {
  // The text already holds both question marks; the second value only has to follow the first.
  add(comparison, first);
  m_values << second;
}
