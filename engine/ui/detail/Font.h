// A TrueType font (fonts/<name>.ttf under the assets) and its glyph atlases: one per pixel size,
// baked on first use with stb_truetype for printable ASCII and Latin-1. Fonts are loaded once and
// shared; atlases are white with the glyph coverage in alpha, so text takes any colour.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Draw2D.h"

namespace Engine::Ui {

/// One glyph in an atlas, in atlas pixels and in offsets from the pen on the baseline (y down).
struct Glyph {
    float u0, v0, u1, v1;  // texture coordinates
    float x0, y0, x1, y1;  // quad corners relative to the pen
    float advance;         // pen movement
    bool visible;
};

class FontAtlas {
public:
    int PixelHeight() const { return _pixelHeight; }
    float Ascent() const { return _ascent; }    // above the baseline, positive
    float Descent() const { return _descent; }  // below the baseline, negative
    float LineGap() const { return _lineGap; }
    const std::shared_ptr<const Render::Image2D>& Image() const { return _image; }
    /// The glyph for a code point; characters the atlas lacks draw as "?".
    const Glyph& Get(uint32_t codepoint) const;

private:
    friend class Font;
    int _pixelHeight = 0;
    float _ascent = 0, _descent = 0, _lineGap = 0;
    std::shared_ptr<const Render::Image2D> _image;
    std::vector<Glyph> _glyphs;  // code points kFirst.. in order
};

class Font {
public:
    static constexpr const char* kDefaultName = "DejaVuSans-Bold";

    /// The font "name" (fonts/name.ttf). Throws std::runtime_error naming the file when it cannot be
    /// read or is not a TrueType font.
    static std::shared_ptr<Font> Load(const std::string& name);
    /// Forgets every loaded font (tests that change the asset folder).
    static void ClearCache();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return _name; }
    /// The atlas for a pixel height (clamped to 4..256), baked the first time it is asked for.
    const FontAtlas& Atlas(int pixelHeight);
    /// Extra advance between two characters at a pixel height (negative pulls them together).
    float Kerning(uint32_t a, uint32_t b, int pixelHeight) const;

private:
    Font() = default;
    struct Info;
    std::unique_ptr<FontAtlas> Bake(int pixelHeight) const;

    std::string _name;
    std::shared_ptr<const std::vector<unsigned char>> _data;  // shared with the atlases' remaking
    std::unique_ptr<Info> _info;
    std::map<int, std::unique_ptr<FontAtlas>> _atlases;
    mutable std::unordered_map<uint64_t, int>
        _kerning;  // pair -> advance in font units; labels ask every frame
};

}  // namespace Engine::Ui
