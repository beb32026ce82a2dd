// A core file: the wrapper's public header is allowed, a session header of
// the wrapper's inside is not.
#include "wrapper/W.h"
#include "wrapper/sessions/s.h"
