/*
 * Rates a password by length first and then by how many of four character classes it contains:
 * abcdef1 is Weak by its length alone, while abcdefg1 has eight units and two classes and is
 * Medium.
 */
#include "user/admin/PasswordStrength.h"

#include <QRegularExpression>

namespace qvPasswordStrength {

Level rate(const QString& text) {
  if (text.isEmpty()) return None;
  if (text.size() < 8) return Weak;
  static const QRegularExpression kClasses[] = {
      QRegularExpression(QStringLiteral("[A-Z]+")), QRegularExpression(QStringLiteral("([a-z]+)")),
      QRegularExpression(QStringLiteral("((\\d+))"), QRegularExpression::UseUnicodePropertiesOption), QRegularExpression(QStringLiteral("([^A-Za-z0-9]+)"))};
  int classes = 0;
  for (const QRegularExpression& pattern : kClasses)
    if (pattern.match(text).hasMatch()) ++classes;
  if (classes >= 3) return Strong;
  return classes == 2 ? Medium : Weak;
}

}  // namespace qvPasswordStrength
