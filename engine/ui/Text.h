// A text label: UTF-8 text in a TrueType font, sized in canvas units, coloured, aligned in its
// rectangle (left, centre or right by top, middle or bottom), broken into lines at "\n" and, when
// wrapping is on, between words that would pass the right edge. Characters outside ASCII and
// Latin-1 draw as "?". A label also catches touches (see Graphic), even with empty text.
//
// Scene settings (besides Graphic's): "text", "font" (name under fonts/, default
// "DejaVuSans-Bold"), "size" (canvas units, default 40), "alignment" ("TopLeft", "TopCenter",
// "TopRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "BottomLeft", "BottomCenter",
// "BottomRight"; default "MiddleCenter"), "wrap" (default true), "lineSpacing" (default 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace Engine::Ui {

class Font;

enum class TextAlignment {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

class Text : public Graphic {
public:
    Text();
    void Read(SettingsReader& reader) override;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _size; }
    void SetFontSize(float size) { _size = size; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment a) { _alignment = a; }
    void SetWrap(bool on) { _wrap = on; }
    /// A font that cannot be loaded logs a warning and leaves the default font (or none) in place.
    void SetFont(const std::string& name);

    void Populate(const DrawContext& context) const override;

    /// One line of a laid-out label.
    struct Line {
        size_t begin, end;  // code point range, trailing spaces excluded
        float width;        // atlas pixels
    };

private:
    std::string _text;
    std::string _fontName;
    std::shared_ptr<Font> _font;
    float _size = 40;
    TextAlignment _alignment = TextAlignment::MiddleCenter;
    bool _wrap = true;
    float _lineSpacing = 1;
    // Populate's working memory, kept between frames (every label is drawn every frame).
    mutable std::vector<uint32_t> _codepoints;
    mutable std::vector<Line> _lines;
};

}  // namespace Engine::Ui
