// The window's part of its control bar: the bar is made with the window,
// sits under the video area and shows while the mouse is over a playing
// window. Until the bar exists the window plays without one.
#include "playback/window/Widget_Playback_Video.h"

void Widget_Playback_Video::attachControlBar() {}

void Widget_Playback_Video::addControlBarToLayout() {}

void Widget_Playback_Video::showControlBar(bool) {}

void Widget_Playback_Video::deleteControlBar() {}
