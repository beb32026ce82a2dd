/*
 * Only hands the parent on; each panel runs its own set-up, because the virtual set-up methods are
 * still pure here.
 */
#include "playback/options/Widget_Playback_SearchConfig.h"

Widget_Playback_SearchConfig::Widget_Playback_SearchConfig(QWidget* parent) : QFrame(parent) {}

Widget_Playback_SearchConfig::~Widget_Playback_SearchConfig() = default;
