// The editions of this client, one row each, chosen at start-up by the
// company name of the settings file ("function-customize/company_name"). A
// row names what its edition offers and says which edition flags it sets or
// clears and which settings it writes when it is chosen. "quorvane", the
// default, changes nothing.
#pragma once

#include <QString>
#include <vector>

#include "settings/QVEditionFlag.h"

class QVEditionTable {
 public:
  // A boolean setting an edition writes to the store when it is chosen.
  struct Write {
    const char* key;
    bool value;
  };
  struct Row {
    const char* name;
    std::vector<QVEditionFlag> set;
    std::vector<QVEditionFlag> cleared;
    std::vector<Write> writes;
    // The customer flag A of the settings (QVAppSettings::m_bEditionA),
    // which lives beside the numbered flags.
    bool customerA = false;
  };

  static const char* defaultName() { return "quorvane"; }
  // Every edition, the default first.
  static const std::vector<Row>& rows();
  // The edition of exactly this name (letter case counts); null when none.
  static const Row* find(const QString& companyName);
};
