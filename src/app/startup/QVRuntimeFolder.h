// The user's runtime folder (XDG_RUNTIME_DIR), where the single-instance
// socket lives. A desktop session sets it; where the environment has none
// (a shell over ssh, a container, a CI machine), the program gives itself a
// folder of its own before Qt looks for one, rather than Qt's warning and
// its default folder shared by every Qt program of the user.
#pragma once

#include <QString>

class QVRuntimeFolder {
 public:
  // When XDG_RUNTIME_DIR is unset or empty: sets it to
  // "<temp folder>/<program>-runtime-<uid>", made with mode 0700 (or such a
  // folder of this user left by an earlier start, set to 0700). 0 when the
  // variable names a folder afterwards; -1 when no folder could be given
  // (the path exists as something else, or belongs to another user): the
  // variable stays unset and one log line says why.
  static int ensure(const QString& programName);
  // The folder ensure() gives a program of this user.
  static QString pathFor(const QString& programName);
};
