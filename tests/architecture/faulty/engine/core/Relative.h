// Reaches, by a relative path, into a module the order does not list.
#pragma once

#include "../unlisted/Unlisted.h"
