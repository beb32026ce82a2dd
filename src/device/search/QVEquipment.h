// One row of the LAN search's result table: what the table shows of a found
// device, its added and ticked states, the user and password the add flows
// fill in, and the search record it was made from (so that a network change
// reaches this device even when another one answers at the same address).
#pragma once

#include <QString>

#include "device/search/QVModel_Base.h"

struct DevinceInfo;

class QVEquipment : public QVModel_Base {
  Q_OBJECT

 public:
  explicit QVEquipment(QVModel_Base* parent = nullptr);

  // Row order for the column in Sortline: 8 added state (ascending: rows
  // not yet added first) then name, 2 address octets, any other the name
  // (case-sensitive). Equal keys count as in order in both directions.
  static bool AscendingtoData(const QVEquipment* a, const QVEquipment* b);
  static bool DescendingtoData(const QVEquipment* a, const QVEquipment* b);
  // Dotted IPv4 texts compared octet by octet from octet depth on (a
  // section that is not a number counts as 0); equal addresses give true.
  static bool IpSort(QString a, QString b, bool ascending, int depth);

  // The search record of this row (owned by the search tab; null when the
  // row was made without one).
  DevinceInfo* devInfo() const { return m_pDevInfo; }
  void setDevInfo(DevinceInfo* record) { m_pDevInfo = record; }

  static int Sortline;

  bool m_bAdded = false;
  qint64 m_protocol = 0;
  quint16 m_mediaPort = 0;
  qint32 m_channelNum = 0;
  qint32 m_analogChannelNum = 0;
  quint16 m_addByP2P = 0;
  QString m_ip;
  QString m_user;
  QString m_password;
  QString m_p2pId;
  QString m_name;
  QString m_mac;
  QString m_version;
  QString m_networkMode;
  bool m_bTicked = false;

 private:
  DevinceInfo* m_pDevInfo = nullptr;
};
