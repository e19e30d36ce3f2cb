/*
 * Measures the frame rate and writes it on a label. Each Update records one real frame duration,
 * averages the stored ones and shows the inverse of that mean. The sample buffer is reserved at
 * its full size up front, so recording does not reallocate it.
 */
#include "game/ui/dev/FpsCounter.h"

#include <charconv>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Text.h"
#include "game/ui/dev/DevTools.h"

namespace Brimvale::Dev {

namespace {
constexpr float kMaxShown = 999999.0f;
}

FpsCounter::FpsCounter() {
    _samples.reserve(kCapacity);
    _sb.reserve(16);
}

void FpsCounter::Read(Engine::SettingsReader& reader) {
    Engine::Ui::Text* text = nullptr;
    reader.Field("_text", text);
    if (!text) reader.Fail("_text", "must name an object with a text label");
    _text = text;
}

void FpsCounter::Start() {
    if (!DevTools::Shown()) gameObject().SetActive(false);
}

void FpsCounter::Update() {
    Sample();
    const float mean = CalcAverage();
    // A run of zero-length frames has no rate; the label keeps its last value.
    if (mean > 0) SetText(1.0f / mean);
}

void FpsCounter::Sample() {
    Sample(Engine::Time::unscaledDeltaTime());
}

void FpsCounter::Sample(float seconds) {
    if (_samples.size() < static_cast<size_t>(kCapacity)) {
        _samples.push_back(seconds);
        return;
    }
    // Once the buffer is full, _index marks the oldest sample: the 31st overwrites slot 0 and
    // moves _index to 1, and after slot 29 it wraps to 0.
    _samples[static_cast<size_t>(_index)] = seconds;
    _index = (_index + 1) % kCapacity;
}

float FpsCounter::CalcAverage() const {
    if (_samples.empty()) return 0;
    float sum = 0;
    for (float s : _samples) sum += s;
    // The mean is taken over durations, not rates: frames of 0.01 and 0.03 seconds give 0.02,
    // shown as 50, where averaging the rates 100 and 33 would give about 67.
    return sum / static_cast<float>(_samples.size());
}

void FpsCounter::SetText(float fps) {
    Engine::Ui::Text* text = _text.Get();
    if (!text) return;
    // Kept to what a label can show; a rate beyond it would not fit an int either.
    fps = fps > kMaxShown ? kMaxShown : (fps > 0 ? fps : 0);
    // The limit above leaves at most six digits, so 16 characters suffice. The text is assigned by
    // range because to_chars writes no terminator.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, Engine::Math::RoundToInt(fps)).ptr;
    _sb.assign(digits, end);
    text->SetText(_sb);
}

}  // namespace Brimvale::Dev
