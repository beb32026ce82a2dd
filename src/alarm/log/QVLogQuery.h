// One local log search as plain values, taken when the operator asked for
// it: the log kind (0 alarm, 1 operation, 2 system) and what it covers. The
// page keeps it to ask for further pages and for the backup of the whole
// result, whatever happens to the tree's nodes in the meantime.
#pragma once

#include "alarm/log/QVLogScope.h"

class QVLogQuery {
 public:
  QVLogQuery() = default;
  QVLogQuery(int kind, QVLogScope scope) : m_kind(kind), m_scope(std::move(scope)) {}

  bool isValid() const { return m_kind >= 0 && m_kind <= 2; }
  int kind() const { return m_kind; }
  const QVLogScope& scope() const { return m_scope; }

 private:
  int m_kind = -1;
  QVLogScope m_scope;
};
