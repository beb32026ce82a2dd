/*
 * Sends clicked on the press of whichever mouse button, without waiting for the release.
 */
#include "playback/timeline/QvToolButton.h"

QvToolButton::QvToolButton(QWidget* parent) : QToolButton(parent) { setStyleSheet(QStringLiteral("border:0px;")); }

void QvToolButton::clickResponse() { emit clicked(this); }

void QvToolButton::mousePressEvent(QMouseEvent*) { emit clicked(this); }
