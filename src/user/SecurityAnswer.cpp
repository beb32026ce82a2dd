/*
 * Keeps the answer to a security question as a password hash, checks typed answers against it and
 * looks up the question's text.
 */
#include "user/SecurityAnswer.h"

#include "core/crypto/PasswordHash.h"
#include "core/services/QVTextSource.h"

SecurityAnswer SecurityAnswer::make(int questionId, const QString& typed) {
  return SecurityAnswer{questionId, qvPasswordHash::make(typed)};
}

bool SecurityAnswer::matches(const QString& typed) const {
  // Refused input still costs a verification's time, so the delay does not tell it from a wrong
  // answer.
  if (typed.isEmpty() || typed.size() > qvSecurityQuestions::kMaxAnswerLength) {
    qvPasswordHash::burnVerificationTime();
    return false;
  }
  return qvPasswordHash::verify(typed, answer);
}

namespace qvSecurityQuestions {

QString text(int questionId) {
  if (questionId < 0 || questionId >= kCount) return QString();
  return coreText(954 + questionId);
}

}  // namespace qvSecurityQuestions
