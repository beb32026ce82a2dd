// What the tests of pages and widgets set up once per program before the
// settings are first used: a temporary home, texts that read "T<id>" (so
// that a test names the text id it expects) and the real skin pictures.
// Idempotent.
#pragma once

namespace qvtest {

void preparePageTests();

}  // namespace qvtest
