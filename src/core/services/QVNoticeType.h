// What a notice tells the operator, named rather than spelled as flags.
#pragma once

enum class QVNoticeType {
  Success,      // an action went through, or a plain message: the success look
  Failure,      // an action failed: the failure look, with the text saying what failed
  Information,  // a passing hint: the one-at-a-time information toast
};

// The kind of a saved file whose path a notice links to.
enum class QVSavedFile {
  Picture = 1,
  Record = 2,
  Report = 3,
};
