// The remote playback bar adds only its name; its meta-object is built here.
#include "playback/bar/Widget_Playback_Controlbar.h"
