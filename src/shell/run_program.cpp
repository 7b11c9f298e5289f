#include "design/design_context.h"
