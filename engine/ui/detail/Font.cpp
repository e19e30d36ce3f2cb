#include "engine/ui/detail/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Assets.h"

namespace Engine::Ui {

namespace {

// The characters every atlas holds: printable ASCII, then printable Latin-1.
constexpr uint32_t kAsciiFirst = 32, kAsciiCount = 95;
constexpr uint32_t kLatinFirst = 160, kLatinCount = 96;
constexpr int kMinPixels = 4, kMaxPixels = 256, kMaxAtlasSide = 4096;

std::map<std::string, std::shared_ptr<Font>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>> fonts;
    return fonts;
}

int NextPowerOfTwo(int v) {
    int p = 64;
    while (p < v) p *= 2;
    return p;
}

}  // namespace

struct Font::Info {
    stbtt_fontinfo font{};
};

const Glyph& FontAtlas::Get(uint32_t cp) const {
    if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount) return _glyphs[cp - kAsciiFirst];
    if (cp >= kLatinFirst && cp < kLatinFirst + kLatinCount) return _glyphs[kAsciiCount + cp - kLatinFirst];
    return _glyphs['?' - kAsciiFirst];
}

std::shared_ptr<Font> Font::Load(const std::string& name) {
    auto it = Cache().find(name);
    if (it != Cache().end()) return it->second;
    const std::string file = "fonts/" + name + ".ttf";
    std::string bytes;
    try {
        bytes = Assets::ReadText(file);
    } catch (const std::exception& e) {
        throw std::runtime_error("font '" + name + "': " + e.what());
    }
    std::shared_ptr<Font> font(new Font());
    font->_name = name;
    font->_data.assign(bytes.begin(), bytes.end());
    font->_info = std::make_unique<Info>();
    const int offset = stbtt_GetFontOffsetForIndex(font->_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->_info->font, font->_data.data(), offset))
        throw std::runtime_error("font '" + name + "': " + file + " is not a TrueType font");
    Cache().emplace(name, font);
    return font;
}

void Font::ClearCache() {
    Cache().clear();
}

Font::~Font() = default;

const FontAtlas& Font::Atlas(int pixelHeight) {
    pixelHeight = std::clamp(pixelHeight, kMinPixels, kMaxPixels);
    auto& slot = _atlases[pixelHeight];
    if (!slot) slot = Bake(pixelHeight);
    return *slot;
}

float Font::Kerning(uint32_t a, uint32_t b, int pixelHeight) const {
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    auto it = _kerning.find(key);
    if (it == _kerning.end()) {
        const int units =
            stbtt_GetCodepointKernAdvance(&_info->font, static_cast<int>(a), static_cast<int>(b));
        it = _kerning.emplace(key, units).first;
    }
    if (it->second == 0) return 0;
    return static_cast<float>(it->second) *
           stbtt_ScaleForPixelHeight(&_info->font, static_cast<float>(pixelHeight));
}

std::unique_ptr<FontAtlas> Font::Bake(int h) const {
    auto atlas = std::make_unique<FontAtlas>();
    atlas->_pixelHeight = h;
    const float scale = stbtt_ScaleForPixelHeight(&_info->font, static_cast<float>(h));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&_info->font, &ascent, &descent, &lineGap);
    atlas->_ascent = static_cast<float>(ascent) * scale;
    atlas->_descent = static_cast<float>(descent) * scale;
    atlas->_lineGap = static_cast<float>(lineGap) * scale;

    std::vector<stbtt_packedchar> chars(kAsciiCount + kLatinCount);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = static_cast<float>(h);
    ranges[0].first_unicode_codepoint_in_range = kAsciiFirst;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = chars.data();
    ranges[1].font_size = static_cast<float>(h);
    ranges[1].first_unicode_codepoint_in_range = kLatinFirst;
    ranges[1].num_chars = kLatinCount;
    ranges[1].chardata_for_range = chars.data() + kAsciiCount;

    // A square guess from the glyphs' typical area, grown in height until everything fits.
    const double area = static_cast<double>(chars.size()) * (0.75 * h + 2) * (h + 2);
    const int width = std::min(NextPowerOfTwo(static_cast<int>(std::sqrt(area) * 1.1)), kMaxAtlasSide);
    int height = width;
    std::vector<unsigned char> coverage;
    for (;;) {
        coverage.assign(static_cast<size_t>(width) * height, 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, coverage.data(), width, height, 0, 1, nullptr))
            throw std::runtime_error("font '" + _name + "': cannot start packing an atlas");
        const int ok = stbtt_PackFontRanges(&pack, _data.data(), 0, ranges, 2);
        stbtt_PackEnd(&pack);
        if (ok || height >= kMaxAtlasSide) break;
        height *= 2;
    }
    // The guess is generous (a quarter of it is used at most sizes): the atlas keeps only the rows
    // that hold glyphs, on the CPU and in the driver.
    int usedRows = 1;
    for (const stbtt_packedchar& c : chars) usedRows = std::max(usedRows, static_cast<int>(c.y1) + 1);
    height = std::min(height, usedRows);
    coverage.resize(static_cast<size_t>(width) * height);
    coverage.shrink_to_fit();

    auto image = std::make_shared<Render::Image2D>();
    image->width = width;
    image->height = height;
    image->channels = 1;
    image->pixels = std::move(coverage);
    atlas->_image = image;

    const float invW = 1.0f / static_cast<float>(width), invH = 1.0f / static_cast<float>(height);
    atlas->_glyphs.reserve(chars.size());
    for (const stbtt_packedchar& c : chars) {
        Glyph g{};
        g.u0 = c.x0 * invW;
        g.v0 = c.y0 * invH;
        g.u1 = c.x1 * invW;
        g.v1 = c.y1 * invH;
        g.x0 = c.xoff;
        g.y0 = c.yoff;
        g.x1 = c.xoff2;
        g.y1 = c.yoff2;
        g.advance = c.xadvance;
        g.visible = c.x1 > c.x0 && c.y1 > c.y0;
        atlas->_glyphs.push_back(g);
    }
    return atlas;
}

}  // namespace Engine::Ui
