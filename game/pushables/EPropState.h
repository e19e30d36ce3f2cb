// The life of a prop: frozen until the first wave, moving, then nearly still while it waits to go.
#pragma once

namespace Brimvale::Props {

enum class EPropState { None = 0, InMotion = 1, Settled = 2 };

}  // namespace Brimvale::Props
