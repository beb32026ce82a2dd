#include "core/qvTreeModelBase.h"
