// What the home page and about box tests run with: a temporary home with the
// settings of a program "QvHomeTest" in it, the English texts and the skin.
#pragma once

namespace qvtest {

// Sets all up once per test program; later calls do nothing.
void installHomeTestEnvironment();

}  // namespace qvtest
