/*
 * Turns coin types into names and back; the parser compares with the names CoinTypeName returns,
 * so the spellings exist once.
 */
#include "game/pushables/ECoinType.h"

#include <stdexcept>

namespace Brimvale::Configs {

const char* CoinTypeName(ECoinType type) {
    switch (type) {
        case ECoinType::None:
            return "None";
        case ECoinType::Normal:
            return "Normal";
        case ECoinType::FromEnemy:
            return "FromEnemy";
        case ECoinType::FromProp:
            return "FromProp";
    }
    // Reached only by a value outside the enum, such as a cast 7.
    throw std::out_of_range("coinType");
}

bool TryParseCoinType(std::string_view name, ECoinType& out) {
    for (ECoinType t : {ECoinType::None, ECoinType::Normal, ECoinType::FromEnemy, ECoinType::FromProp}) {
        if (name == CoinTypeName(t)) {
            out = t;
            return true;
        }
    }
    // `out` keeps its old value here.
    return false;
}

}  // namespace Brimvale::Configs
