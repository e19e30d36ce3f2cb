// Which camera distance applies: standing, running, just after a slash, or the super jump's window.
#pragma once

namespace Brimvale::Controllers {

enum class ECameraDistance { Idle = 0, Run = 1, Wave = 2, SuperJump = 3 };

}  // namespace Brimvale::Controllers
