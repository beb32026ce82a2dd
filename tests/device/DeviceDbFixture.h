// A database of the shipped schema with a device's rows in it, for the
// tests that delete: device 3 with its own group 2 (below the top group)
// and a subgroup 4, channels 10 and 11 of the device in group 2, channel 12
// of the device in group 4, and channel 13 of another device (9) in group
// 5 "/1/5/" beside group 23 "/1/23/"; every channel has a right, five alarm
// linkage rows, an alarm strategy, a local-record schedule and an e-map hot
// spot.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace qvtest {

// Writes the rows with the sqlite3 shell; true when it succeeded.
bool seedDeviceRows(const QString& path);
// The rows of every table of a device deletion, as "table:count" texts.
QStringList deviceRowCounts(const QString& path);
// Makes every DELETE of the table fail (a trigger that aborts).
bool failDeletesOf(const QString& path, const QString& table);

struct DbText {
  int type = 0;
  int op = -1;
  bool ok = false;
  QString text;
};

// Records the database events with their texts; onEvent runs when one
// arrives.
class DbTextRecorder : public QObject {
 public:
  std::vector<DbText> events;
  std::function<void(const DbText&)> onEvent;
  bool waitFor(size_t n);

 protected:
  void customEvent(QEvent* event) override;
};

}  // namespace qvtest
