// The result code a dialog body hands to its frame (Widget_DialogBase's
// doneRequest) and that the frame's modal run returns. Each caller tests for
// the code its body sends on success.
#pragma once

#include <QMetaType>

enum ResultType : int {
  ResultCancelled = -1,  // Cancel buttons, the title bar's close button, Escape
  ResultConfirmed = 0,   // confirmation boxes and yes/no bodies
  ResultAccepted = 1,    // editing bodies on OK or Save, with a result object
};

Q_DECLARE_METATYPE(ResultType)
