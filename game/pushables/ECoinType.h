// The kinds of coin: placed in a level, dropped by a dying enemy, dropped by a prop.
#pragma once

#include <string_view>

namespace Brimvale::Configs {

enum class ECoinType { None = 0, Normal = 1, FromEnemy = 2, FromProp = 3 };

/// "None", "Normal", "FromEnemy" or "FromProp". Throws std::out_of_range ("coinType") otherwise.
const char* CoinTypeName(ECoinType type);
/// The type of that name; false when there is none.
bool TryParseCoinType(std::string_view name, ECoinType& out);

}  // namespace Brimvale::Configs
