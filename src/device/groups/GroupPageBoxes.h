// The question and information boxes of the groups tab's editing controls,
// each a modal dialog frame without parent.
#pragma once

#include <QString>

// True when the operator answered Yes.
bool askGroupPage(const QString& text, const QString& title);
// A box with an OK button only.
void tellGroupPage(const QString& text, const QString& title);
