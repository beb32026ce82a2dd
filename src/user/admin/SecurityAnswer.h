// One security answer of the administrator: the question's id (0 to 9) and
// the answer as a salted hash (core/crypto/PasswordHash.h). The typed answer
// itself is kept nowhere.
#pragma once

#include <QList>
#include <QString>

struct SecurityAnswer {
  int questionId = -1;
  QString answer;

  // The record of a typed answer (a fresh salt).
  static SecurityAnswer make(int questionId, const QString& typed);
  // True when typed is exactly the answer given at registration (case and
  // blanks count); the check takes the same time wherever they differ.
  bool matches(const QString& typed) const;
};

using SecurityAnswers = QList<SecurityAnswer>;

namespace qvSecurityQuestions {

inline constexpr int kCount = 10;
// Ids 0 to 4 are offered by the first list of the registration, 5 to 9 by
// the second, so the two questions always differ.
inline constexpr int kFirstListEnd = 5;
// Longest answer accepted, in characters.
inline constexpr int kMaxAnswerLength = 32;

// The text of a question; empty for an id outside the catalogue.
QString text(int questionId);

}  // namespace qvSecurityQuestions
