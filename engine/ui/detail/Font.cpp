/*
 * Loads TrueType fonts, bakes their glyphs into one atlas per pixel height and answers kerning
 * queries. A loaded font stays in a cache shared by the whole process, and each font keeps its own
 * atlases and kerning pairs, filled in as they are asked for. Baking packs the glyphs into a
 * bitmap, crops it and turns the packer's boxes into texture coordinates and pen offsets. The
 * image also carries a function that repeats the packing, so both runs must use the same inputs.
 * No lock guards the cache, the atlases or the kerning pairs.
 */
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
// The ranges are 32 to 126 and 160 to 255; code points between them have no slot and fall back to
// "?".
constexpr uint32_t kLatinFirst = 160, kLatinCount = 96;
constexpr int kMinPixels = 4, kMaxPixels = 256, kMaxAtlasSide = 4096;

std::map<std::string, std::shared_ptr<Font>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>> fonts;
    return fonts;
}

// Never below 64: 10 gives 64, 65 gives 128.
int NextPowerOfTwo(int v) {
    int p = 64;
    while (p < v) p *= 2;
    return p;
}

// Packs the atlas glyphs of pixel height `h` into `coverage`, `width` x `height`; false when they do
// not all fit. The same arguments give the same bytes.
bool Pack(const unsigned char* font, int h, int width, int height, std::vector<unsigned char>& coverage,
          std::vector<stbtt_packedchar>& chars, const std::string& name) {
    // Cleared on every call, as Bake retries with the same vector. Both ranges share this array,
    // Latin-1 from index 95, and FontAtlas::Get depends on that layout.
    chars.assign(kAsciiCount + kLatinCount, stbtt_packedchar{});
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = static_cast<float>(h);
    ranges[0].first_unicode_codepoint_in_range = kAsciiFirst;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = chars.data();
    ranges[1].font_size = static_cast<float>(h);
    ranges[1].first_unicode_codepoint_in_range = kLatinFirst;
    ranges[1].num_chars = kLatinCount;
    ranges[1].chardata_for_range = chars.data() + kAsciiCount;
    coverage.assign(static_cast<size_t>(width) * height, 0);
    stbtt_pack_context pack;
    // A stride of 0 means rows without gaps, which the cropping in Bake relies on; the 1 is the
    // padding between glyphs, which keeps neighbours from bleeding into each other.
    if (!stbtt_PackBegin(&pack, coverage.data(), width, height, 0, 1, nullptr))
        throw std::runtime_error("font '" + name + "': cannot start packing an atlas");
    const int ok = stbtt_PackFontRanges(&pack, font, 0, ranges, 2);
    stbtt_PackEnd(&pack);
    return ok != 0;
}

}  // namespace

// stbtt_fontinfo points into the file's bytes instead of copying them, so _data has to stay alive
// and unchanged as long as this is used.
struct Font::Info {
    stbtt_fontinfo font{};
};

const Glyph& FontAtlas::Get(uint32_t cp) const {
    if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount) return _glyphs[cp - kAsciiFirst];
    // Latin-1 follows the 95 ASCII glyphs: "é" is 233, so index 95 + 233 - 160 = 168.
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
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<Font> font(new Font());
    font->_name = name;
    font->_data = std::make_shared<const std::vector<unsigned char>>(bytes.begin(), bytes.end());
    font->_info = std::make_unique<Info>();
    const int offset = stbtt_GetFontOffsetForIndex(font->_data->data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->_info->font, font->_data->data(), offset))
        throw std::runtime_error("font '" + name + "': " + file + " is not a TrueType font");
    // Reached only by a font that parsed, so a failed name is read from the assets again on the
    // next call.
    Cache().emplace(name, font);
    return font;
}

void Font::ClearCache() {
    // Drops only the cache's references: a label that holds a font keeps it, while the next Load
    // of that name reads the file anew.
    Cache().clear();
}

// Defined here because Info is incomplete in the header, and the unique_ptr needs the full type to
// delete it.
Font::~Font() = default;

const FontAtlas& Font::Atlas(int pixelHeight) {
    pixelHeight = std::clamp(pixelHeight, kMinPixels, kMaxPixels);
    // The map owns atlases through pointers, so a returned reference stays valid while other sizes
    // are added. If Bake throws, the slot stays null and the next call bakes again.
    auto& slot = _atlases[pixelHeight];
    if (!slot) slot = Bake(pixelHeight);
    return *slot;
}

float Font::Kerning(uint32_t a, uint32_t b, int pixelHeight) const {
    // The first character takes the high 32 bits, since order matters: "AV" and "VA" are separate
    // pairs.
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    auto it = _kerning.find(key);
    if (it == _kerning.end()) {
        const int units =
            stbtt_GetCodepointKernAdvance(&_info->font, static_cast<int>(a), static_cast<int>(b));
        // Pairs without kerning are stored as 0 too, which saves searching the font's tables
        // again. Values are in font units, so one entry serves every height: -100 units at a scale
        // of 0.02 is -2 pixels.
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

    // A square guess from the glyphs' typical area, grown in height until everything fits.
    const size_t count = kAsciiCount + kLatinCount;
    // For h = 40: 191 * 32 * 42 = 256704, whose root times 1.1 is about 557, so the side becomes
    // 1024.
    const double area = static_cast<double>(count) * (0.75 * h + 2) * (h + 2);
    const int width = std::min(NextPowerOfTwo(static_cast<int>(std::sqrt(area) * 1.1)), kMaxAtlasSide);
    int packHeight = width;
    std::vector<unsigned char> coverage;
    std::vector<stbtt_packedchar> chars;
    // The height starts as a power of two no greater than 4096, so doubling lands on that limit
    // and never passes it. The loop also ends when an attempt at the limit fails.
    while (!Pack(_data->data(), h, width, packHeight, coverage, chars, _name) && packHeight < kMaxAtlasSide)
        packHeight *= 2;
    // The guess is generous (a quarter of it is used at most sizes): the atlas keeps only the rows
    // that hold glyphs, on the CPU and in the driver.
    int usedRows = 1;
    // y1 is one past a glyph's last row, so the added 1 keeps a blank row below the lowest glyph:
    // a y1 of 300 keeps 301 rows.
    for (const stbtt_packedchar& c : chars) usedRows = std::max(usedRows, static_cast<int>(c.y1) + 1);
    const int height = std::min(packHeight, usedRows);
    // Rows lie one after another at an unchanged width, so cutting the tail removes whole rows
    // from the bottom.
    coverage.resize(static_cast<size_t>(width) * height);
    coverage.shrink_to_fit();

    auto image = std::make_shared<Render::Image2D>();
    image->width = width;
    image->height = height;
    image->channels = 1;
    image->pixels = std::move(coverage);
    // Once the driver holds the atlas, the font is its CPU copy: packing again gives the same bytes.
    image->remake = [data = _data, h, width, packHeight, height, name = _name] {
        std::vector<unsigned char> again;
        std::vector<stbtt_packedchar> unused;
        try {
            if (!Pack(data->data(), h, width, packHeight, again, unused, name)) return std::vector<uint8_t>();
        } catch (const std::exception&) {
            return std::vector<uint8_t>();  // drawn as a plain quad rather than stopping the frame
        }
        again.resize(static_cast<size_t>(width) * height);
        return again;
    };
    atlas->_image = image;

    // Uses the cropped height; dividing by packHeight would squeeze every v coordinate.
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
        // A glyph with an empty box, such as the space, gets no quad but keeps its advance.
        g.visible = c.x1 > c.x0 && c.y1 > c.y0;
        atlas->_glyphs.push_back(g);
    }
    return atlas;
}

}  // namespace Engine::Ui
