/*
 * Orders result rows for sorting. Both public comparators go through inOrder, which picks the key
 * from the static Sortline, so the column must be set before a sort starts and applies to all
 * rows.
 */
#include "device/search/QVEquipment.h"

#include <QStringList>

int QVEquipment::Sortline = 0;

namespace {

constexpr int kColumnAddress = 2;
constexpr int kColumnOperation = 8;

int octet(const QString& address, int depth) {
  return address.section(QLatin1Char('.'), depth, depth).toInt();  // 0 when not a number
}

bool nameInOrder(const QVEquipment* a, const QVEquipment* b, bool ascending) {
  const int c = QString::compare(a->m_name, b->m_name, Qt::CaseSensitive);
  return ascending ? c <= 0 : c >= 0;
}

bool inOrder(const QVEquipment* a, const QVEquipment* b, bool ascending) {
  switch (QVEquipment::Sortline) {
    case kColumnOperation:
      // False sorts before true when ascending: a row not added against an added one gives true.
      if (a->m_bAdded != b->m_bAdded) return ascending ? b->m_bAdded : a->m_bAdded;
      return nameInOrder(a, b, ascending);
    case kColumnAddress:
      return QVEquipment::IpSort(a->m_ip, b->m_ip, ascending, 0);
    default:
      return nameInOrder(a, b, ascending);
  }
}

}  // namespace

QVEquipment::QVEquipment(QVModel_Base* parent) : QVModel_Base(1, parent) {}

bool QVEquipment::AscendingtoData(const QVEquipment* a, const QVEquipment* b) { return inOrder(a, b, true); }

bool QVEquipment::DescendingtoData(const QVEquipment* a, const QVEquipment* b) { return inOrder(a, b, false); }

bool QVEquipment::IpSort(QString a, QString b, bool ascending, int depth) {
  for (;; ++depth) {
    const int x = octet(a, depth);
    const int y = octet(b, depth);
    if (depth > 2 || x != y) return ascending ? x <= y : x >= y;
  }
}
