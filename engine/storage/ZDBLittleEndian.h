// The little-endian loads and stores moved to the foundation, whose stored
// forms need them as well; this header keeps older includes building.
#pragma once

#include "engine/foundation/ZDBLittleEndian.h"
