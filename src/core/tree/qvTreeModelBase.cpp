#include "core/tree/qvTreeModelBase.h"
