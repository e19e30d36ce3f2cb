/*
 * Ties the panel's buttons and sliders to the live wave configuration. OnEnable wires the two
 * buttons; Start reads the configuration once for the sliders' first values and gives Bind a
 * setter for each. From then on data flows one way, from a view's change through its setter into
 * the configuration. All subscriptions share _lifetimeDisposables.
 */
#include "game/ui/dev/DevMenuView.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Button.h"
#include "game/core/ConfigRefs.h"
#include "game/core/configs/WaveConfig.h"
#include "game/ui/dev/DevParameterView.h"
#include "game/ui/dev/DevTools.h"

namespace Brimvale::Dev {

void DevMenuView::Read(Engine::SettingsReader& reader) {
    reader.Reference("_devMenuPanel", _devMenuPanel);
    reader.Reference("_devMenuOpenButton", _devMenuOpenButton);
    reader.Reference("_devMenuCloseButton", _devMenuCloseButton);
    reader.Reference("_radius", _radius);
    reader.Reference("_angle", _angle);
    reader.Reference("_height", _height);
    reader.Reference("_heightAddon", _heightAddon);
    reader.Reference("_speed", _speed);
    reader.Reference("_width", _width);
}

void DevMenuView::OnEnable() {
    // Each click handler takes its own copy of this lambda, which is gone once OnEnable returns.
    // The panel is looked up at the click, so a destroyed one is simply skipped.
    auto show = [this](bool on) {
        if (Engine::GameObject* panel = _devMenuPanel.Get()) panel->SetActive(on);
    };
    if (auto* b = _devMenuOpenButton.Get())
        _lifetimeDisposables += b->OnClick.Subscribe([show] { show(true); });
    if (auto* b = _devMenuCloseButton.Get())
        _lifetimeDisposables += b->OnClick.Subscribe([show] { show(false); });
}

void DevMenuView::OnDisable() {
    _lifetimeDisposables.Clear();
}

void DevMenuView::OnDestroy() {
    _lifetimeDisposables.Clear();
}

Configs::WaveConfig* DevMenuView::WaveConfig() const {
    ConfigRefs* refs = ConfigRefs::Instance();
    // The pointer is borrowed from the references, which may be missing altogether; callers check
    // for null and ask again rather than keep it.
    return refs ? refs->WaveConfig.get() : nullptr;
}

void DevMenuView::Start() {
    // Players never see the button or the panel; the sliders stay unbound.
    if (!DevTools::Shown()) {
        gameObject().SetActive(false);
        return;
    }
    // Used only for the starting values below; the setters do not capture it.
    Configs::WaveConfig* config = WaveConfig();
    if (!config) {
        Engine::Log::Error("no wave configuration: the developer sliders stay unbound", gameObject().Name(),
                           TypeName());
        return;
    }
    // The setters look the record up at every change, as the sliders edit whatever the references hold.
    auto write = [this](auto field) {
        // `field` is a pointer to a member, captured by copy because the setter outlives this
        // call. write(&Configs::WaveConfig::Angle) gives a setter that does c->Angle = v.
        return [this, field](float v) {
            if (Configs::WaveConfig* c = WaveConfig()) c->*field = v;
        };
    };
    struct Row {
        // References are enough here, as the rows do not outlive Start; what must last, the
        // setter, is moved out in the loop.
        Engine::WeakRef<DevParameterView>& view;
        float value;
        std::function<void(float)> setter;
    };
    Row rows[] = {
        {_radius, static_cast<float>(config->Radius),
         [this](float v) {
             // Radius is a whole number, unlike the other five fields as they are written here:
             // 7.8 is stored as 7 and -7.8 as -7. The cut value is not sent back to the view.
             if (Configs::WaveConfig* c = WaveConfig()) c->Radius = static_cast<int>(v);  // toward zero
         }},
        {_angle, config->Angle, write(&Configs::WaveConfig::Angle)},
        {_height, config->Height, write(&Configs::WaveConfig::Height)},
        {_heightAddon, config->MaxRandomHeightAddon_p, write(&Configs::WaveConfig::MaxRandomHeightAddon_p)},
        {_speed, config->Speed_t, write(&Configs::WaveConfig::Speed_t)},
        {_width, config->WaveWidth_p, write(&Configs::WaveConfig::WaveWidth_p)},
    };
    // A row whose view is gone is skipped and the others are still bound.
    for (Row& row : rows)
        if (DevParameterView* dpv = row.view.Get()) Bind(*dpv, row.value, std::move(row.setter));
}

void DevMenuView::Bind(DevParameterView& dpv, float value, std::function<void(float)> setter) {
    // Set before subscribing and without notification, so showing the starting value does not
    // write it back to the configuration.
    dpv.SetValueWithoutNotify(value);
    // The setter moves into the handler and lives as long as the subscription. The setters made in
    // Start hold `this`, which is why OnDisable and OnDestroy clear the bag.
    _lifetimeDisposables +=
        dpv.OnValueChanged.Subscribe([setter = std::move(setter)](const float& v) { setter(v); });
}

}  // namespace Brimvale::Dev
