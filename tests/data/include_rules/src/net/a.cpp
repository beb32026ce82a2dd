// Crosses the forbidden edge net -> play.
#include "play/p.h"
#include <QString>
