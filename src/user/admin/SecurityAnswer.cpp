/*
 * Turns typed answers into hashed records, checks later input against them and maps question ids
 * to their texts.
 */
#include "user/admin/SecurityAnswer.h"

#include "core/crypto/PasswordHash.h"
#include "core/services/QVTextSource.h"

SecurityAnswer SecurityAnswer::make(int questionId, const QString& typed) {
  return SecurityAnswer{questionId, qvPasswordHash::make(typed)};
}

bool SecurityAnswer::matches(const QString& typed) const {
  if (typed.isEmpty() || typed.size() > qvSecurityQuestions::kMaxAnswerLength) {
    // Spends the time of a verification, so an early refusal does not stand out by being quick.
    qvPasswordHash::burnVerificationTime();
    return false;
  }
  return qvPasswordHash::verify(typed, answer);
}

namespace qvSecurityQuestions {

QString text(int questionId) {
  // Records store the id, not the text, so reordering the cases would show another question for an
  // existing answer.
  switch (questionId) {
    case 0: return coreText(954);
    case 1: return coreText(955);
    case 2: return coreText(956);
    case 3: return coreText(957);
    case 4: return coreText(958);
    case 5: return coreText(959);
    case 6: return coreText(960);
    case 7: return coreText(961);
    case 8: return coreText(962);
    case 9: return coreText(963);
    default: return QString();
  }
}

}  // namespace qvSecurityQuestions
