// A text element that is only there to catch touches: with empty text it draws nothing and still
// receives them (an invisible hit area over other controls).
#pragma once

#include "engine/ui/Text.h"

class Touchable : public Engine::Ui::Text {
public:
    void Start() override;
};
