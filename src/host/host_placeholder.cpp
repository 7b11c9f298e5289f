#include "screen/host.h"
