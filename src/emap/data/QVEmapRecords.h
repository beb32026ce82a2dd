// The lists of e-map records that the tables read. A read makes its records
// on the database thread and hands them to the thread that asked
// (moveToThread), so the asking thread may adopt them as children; the list
// owns them until then.
#pragma once

#include <memory>
#include <vector>

#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"

using QVEmapList = std::vector<std::unique_ptr<QVEmap>>;
using QVEmapObjectList = std::vector<std::unique_ptr<QVEmapObject>>;
