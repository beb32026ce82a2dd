// The modal questions of the live-view extras, each in a counted dialog frame
// without parent and with title style 0: the name dialog and the yes/cancel
// confirmation.
#pragma once

#include <QList>
#include <QString>

// The name the operator gave in the name dialog (not empty, none of names;
// current is the edit's first text), or a null string when cancelled.
QString askExtrasName(const QString& title, const QList<QString>& names, const QString& current);
// Whether the operator answered Yes to the message (frame titled "Prompt").
bool confirmExtras(const QString& message);
