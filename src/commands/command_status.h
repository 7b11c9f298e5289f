#pragma once
// Every status, the commands' among them, is in the one table.
#include "base/exit_statuses.h"
#include "screen/program_end.h"
