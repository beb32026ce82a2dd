// The question and information boxes of the groups tab's editing controls,
// each a modal dialog frame without parent.
#pragma once

// True when the operator answered Yes.
bool askGroupPage(int textId, int titleId);
// A box with an OK button only.
void tellGroupPage(int textId, int titleId);
