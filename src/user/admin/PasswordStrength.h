// The rating of a typed password that the strength indicator shows. It only
// advises: no form refuses a password because of it.
#pragma once

#include <QString>

namespace qvPasswordStrength {

enum Level : unsigned char { None = 0, Weak = 1, Medium = 2, Strong = 3 };

// Empty: None; 1 to 7 UTF-16 units: Weak; from 8 on by the number of the
// classes upper-case ASCII, lower-case ASCII, digits and anything else that
// occur (3 or 4 Strong, 2 Medium, 1 Weak).
Level rate(const QString& text);

}  // namespace qvPasswordStrength
