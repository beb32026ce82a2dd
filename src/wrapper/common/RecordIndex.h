// The process-wide numbers of found record files: every file that any day
// search (or remote thumbnail session) reports gets the next one, so that a
// download can name a file by it. The first number is 11.
#pragma once

#include <cstdint>

namespace qvwrapper {

int32_t NextRecordIndex();

}  // namespace qvwrapper
