// A session of the wrapper's inside.
#pragma once
#include "wrapper/W.h"
