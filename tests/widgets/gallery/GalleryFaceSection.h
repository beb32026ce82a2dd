// The gallery's page of the face pages' widgets: a result page of snapped
// faces, the compare grid with one tile ticked, persons of a face group,
// the group list, the channel boxes of an 8-channel device, the channel
// list and the event player with its picture and play mark.
#pragma once

class QWidget;

QWidget* makeFaceSection(QWidget* parent);
