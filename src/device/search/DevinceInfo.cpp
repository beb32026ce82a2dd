#include "device/search/DevinceInfo.h"

void DevinceInfo::clearPassword() {
  // fill() writes through the one buffer the text owns (detaching first if
  // it was shared), so the characters do not linger once the text is empty.
  password.fill(QChar(u'\0'));
  password.clear();
}
