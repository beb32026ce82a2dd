// Paths of this build that tests and benchmarks need: programs they start,
// data folders of the checkout, the artifacts folder, the default database.
// CMake writes them to "qv_build_paths.txt" at the top of the build folder
// (qv_build_paths() in cmake/QvTargets.cmake); they are read at run time
// rather than compiled in, so that an object file is the same in every clone
// of the tree and the compiler cache can serve it to the next clone.
#pragma once

#include <string>

namespace qvtest {

// The path the build recorded under `name` (e.g. "QV_DEFAULT_DB"). A name
// the build did not record, or a program started outside a build folder, ends
// the process with a message naming what is missing: a test cannot go on
// without its path.
const char* BuildPath(const char* name);

// BuildPath(name) followed by `tail`, e.g. BuildFile("QV_ARTIFACTS_DIR", "/login").
std::string BuildFile(const char* name, const std::string& tail);

}  // namespace qvtest
