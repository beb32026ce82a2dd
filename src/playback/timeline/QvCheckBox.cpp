/*
 * Repeats the check box's own state signal with the box itself as first argument.
 */
#include "playback/timeline/QvCheckBox.h"

QvCheckBox::QvCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  connect(this, qOverload<int>(&QCheckBox::stateChanged), this, &QvCheckBox::stateChangedResponse);
}

void QvCheckBox::stateChangedResponse(int state) { emit stateChanged(this, state); }
