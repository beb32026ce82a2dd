// The local playback page's holder of its current window: the one window
// the page's buttons act on (null when none). The windows set it when they
// are selected; the page owns it.
#pragma once

class Widget_LocalPlayback_Video;

struct QvLocalIndexObject {
  Widget_LocalPlayback_Video* m_pSelWnd = nullptr;
};
