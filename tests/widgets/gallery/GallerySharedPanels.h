// The gallery's page of the panels several pages share: the split-screen
// layout pop-up (embedded, all its layouts), the fisheye mount and
// display-mode panel, and the picture area with a picture and without one.
#pragma once

class QWidget;

QWidget* makeSharedPanelsSection(QWidget* parent);
