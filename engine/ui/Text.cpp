/*
 * Turns a label's string into textured quads, one for each visible glyph. Drawing decodes the
 * UTF-8 into code points, splits them into lines measured in atlas pixels, then walks each line
 * with a pen that places the glyphs. The line breaker and the drawing loop must add up advances
 * and kerning in the same way, or aligned lines would drift from their measured width. The decoded
 * characters and the lines sit in buffers of the label that the next draw overwrites, so one label
 * must not be drawn from two threads at once.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/detail/EnumSetting.h"
#include "engine/ui/detail/Font.h"

namespace Engine::Ui {

namespace {

// The default font, loaded on first use; a missing one is reported once and text draws nothing.
std::shared_ptr<Font> DefaultFont() {
    // Font::Load caches successes only, so while the file is missing each call tries it again; the
    // flag keeps that to one warning.
    static bool reported = false;
    try {
        return Font::Load(Font::kDefaultName);
    } catch (const std::exception& e) {
        if (!reported) Log::Warning(std::string("text cannot be drawn: ") + e.what());
        reported = true;
        return nullptr;
    }
}

// The lead byte tells how many bytes follow, and each of those adds six bits. "é" is C3 A9: one
// byte follows, C3 & 1F gives 3, and 3 << 6 | 29 (hex) gives E9.
void DecodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
    out.clear();
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back('?');  // a stray or cut-off byte
            ++i;
            continue;
        }
        // The mask strips the length marker from the lead byte: 1F, 0F or 07 (hex) for one, two or
        // three following bytes.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : '?');
        // After a bad sequence only the lead byte is skipped, so a character right behind it
        // survives: C3 41 gives "?" and then "A".
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
    }
}

using Line = Text::Line;

// Measures in atlas pixels, so a width limit has to be converted from screen pixels first. It
// keeps references only: the font, atlas and code points must outlive it.
class LineBreaker {
public:
    LineBreaker(Font& font, const FontAtlas& atlas, const std::vector<uint32_t>& text)
        : _font(font), _atlas(atlas), _text(text) {}

    float Width(size_t begin, size_t end) const {
        float w = 0;
        for (size_t i = begin; i < end; ++i) {
            w += _atlas.Get(_text[i]).advance;
            // Kerning counts only between two characters inside the range, so a line's last
            // character is not kerned against the one that starts the next line.
            if (i + 1 < end) w += _font.Kerning(_text[i], _text[i + 1], _atlas.PixelHeight());
        }
        return w;
    }

    // Greedy breaking: a line ends at "\n", or before the word that would pass `maxWidth`; a word
    // longer than a line is cut between characters.
    void Break(bool wrap, float maxWidth, std::vector<Line>& lines) const {
        lines.clear();
        size_t start = 0;
        // The "<=" gives empty text, or text after a final "\n", a line of its own: "a\n" yields
        // [0, 1) and [2, 2). There is thus at least one line, which Populate needs when it
        // subtracts 1 from the count.
        while (start <= _text.size()) {
            size_t end = start;
            while (end < _text.size() && _text[end] != '\n') ++end;
            if (wrap && maxWidth > 0)
                BreakParagraph(start, end, maxWidth, lines);
            else
                lines.push_back({start, end, Width(start, end)});
            start = end + 1;
        }
    }

private:
    // lineEnd is the end of the last word that fitted, i the start of the next. With characters 10
    // wide and a limit of 30, "aa bb" takes "aa" (20), finds "aa bb" too wide (50), emits [0, 2),
    // skips the space and goes on from 3.
    void BreakParagraph(size_t begin, size_t end, float maxWidth, std::vector<Line>& lines) const {
        size_t lineStart = begin;
        for (;;) {
            size_t lineEnd = lineStart, i = lineStart;
            while (i < end) {
                size_t wordEnd = i;
                while (wordEnd < end && _text[wordEnd] != ' ') ++wordEnd;
                if (Width(lineStart, wordEnd) > maxWidth) {
                    // No word has fitted on this line yet, so it must be cut here; otherwise the
                    // line would stay empty and the loop would never advance.
                    if (lineEnd == lineStart) lineEnd = CutWord(lineStart, wordEnd, maxWidth);
                    break;
                }
                lineEnd = wordEnd;
                i = wordEnd;
                while (i < end && _text[i] == ' ') ++i;
            }
            lines.push_back({lineStart, lineEnd, Width(lineStart, lineEnd)});
            size_t next = lineEnd;
            while (next < end && _text[next] == ' ') ++next;
            // Spaces at the end of a paragraph are swallowed here and do not start another line.
            if (next >= end) return;
            lineStart = next;
        }
    }

    // As many characters as fit, at least one.
    size_t CutWord(size_t begin, size_t end, float maxWidth) const {
        // With characters 10 wide and a limit of 25 the cut lands after two. Starting at one keeps
        // the caller moving even when a single character is too wide.
        size_t cut = begin + 1;
        while (cut < end && Width(begin, cut + 1) <= maxWidth) ++cut;
        return cut;
    }

    Font& _font;
    const FontAtlas& _atlas;
    const std::vector<uint32_t>& _text;
};

}  // namespace

// Only the name is set; the font itself stays null until SetFont, and Populate then falls back to
// DefaultFont.
Text::Text() : _fontName(Font::kDefaultName) {}

void Text::Read(SettingsReader& reader) {
    Graphic::Read(reader);
    reader.Optional("text", _text);
    reader.Optional("size", _size);
    reader.Optional("wrap", _wrap);
    reader.Optional("lineSpacing", _lineSpacing);
    ReadEnum(reader, "alignment", _alignment,
             {{"TopLeft", TextAlignment::TopLeft},
              {"TopCenter", TextAlignment::TopCenter},
              {"TopRight", TextAlignment::TopRight},
              {"MiddleLeft", TextAlignment::MiddleLeft},
              {"MiddleCenter", TextAlignment::MiddleCenter},
              {"MiddleRight", TextAlignment::MiddleRight},
              {"BottomLeft", TextAlignment::BottomLeft},
              {"BottomCenter", TextAlignment::BottomCenter},
              {"BottomRight", TextAlignment::BottomRight}});
    std::string font;
    reader.Optional("font", font);
    if (!font.empty()) SetFont(font);
}

void Text::SetFont(const std::string& name) {
    try {
        // Load throws before either member is assigned, so after a failure the pointer and the
        // name still belong together.
        _font = Font::Load(name);
        _fontName = name;
    } catch (const std::exception& e) {
        Log::Warning(std::string(e.what()) + "; using the default font", gameObject().Name(),
                     "Engine::Ui::Text");
    }
}

void Text::Populate(const DrawContext& context) const {
    if (_text.empty() || _size <= 0) return;
    const Color color = DrawColor();
    if (color.a <= 0) return;
    std::shared_ptr<Font> font = _font ? _font : DefaultFont();
    if (!font) return;

    // Glyphs are baked at the canvas's pixel size and drawn scaled by the rest (the baked size is
    // whole pixels, and transform scales such as a pulse reuse the same atlas).
    const float exact = _size * context.PixelsPerUnit();
    // Atlas rounds and clamps the size, and k makes up the difference: an exact size of 53.2 bakes
    // at 53 with k about 1.004, and 400 bakes at 256 with k 1.5625.
    const FontAtlas& atlas = font->Atlas(static_cast<int>(std::lround(exact)));
    const float k = exact / static_cast<float>(atlas.PixelHeight());
    const float gx = k * std::abs(context.frame.scale.x), gy = k * std::abs(context.frame.scale.y);
    // Also guards the division by gx below.
    if (gx <= 0 || gy <= 0) return;

    const Vector2 topLeft = context.ToScreen({context.rect.x, context.rect.y + context.rect.height});
    const Vector2 bottomRight = context.ToScreen({context.rect.x + context.rect.width, context.rect.y});
    const Rect box{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};

    std::vector<uint32_t>& cps = _codepoints;
    std::vector<Line>& lines = _lines;
    DecodeUtf8(_text, cps);
    LineBreaker breaker(*font, atlas, cps);
    // Dividing by gx turns screen pixels into atlas pixels: a box 300 wide at gx 1.5 allows 200.
    breaker.Break(_wrap, box.width / gx, lines);

    // Descent is negative, so subtracting it adds. With ascent 38, descent -10, no gap and spacing
    // 1.5 a line steps 72; three lines are 48 + 2 * 72 = 192 high, as spacing applies only between
    // lines.
    const float lineHeight = (atlas.Ascent() - atlas.Descent() + atlas.LineGap()) * _lineSpacing;
    const float blockHeight =
        (atlas.Ascent() - atlas.Descent()) + lineHeight * static_cast<float>(lines.size() - 1);
    // Relies on the order of TextAlignment, three columns to a row: MiddleRight is 5, so row 1,
    // column 2.
    const int row = static_cast<int>(_alignment) / 3, column = static_cast<int>(_alignment) % 3;
    float top = box.y;
    if (row == 1) top = box.y + (box.height - blockHeight * gy) * 0.5f;
    if (row == 2) top = box.y + box.height - blockHeight * gy;
    const bool snap = std::abs(gx - 1) < 1e-3f && std::abs(gy - 1) < 1e-3f;  // crisp at the baked size

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = box.x;
        if (column == 1) x = box.x + (box.width - line.width * gx) * 0.5f;
        if (column == 2) x = box.x + box.width - line.width * gx;
        float baseline = top + (atlas.Ascent() + lineHeight * static_cast<float>(li)) * gy;
        if (snap) {
            // Only the start of the line is rounded, not each glyph, so the spacing between
            // characters stays as measured.
            x = std::round(x);
            baseline = std::round(baseline);
        }
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = atlas.Get(cps[i]);
            if (g.visible)
                context.list.AddQuad(
                    atlas.Image(),
                    {x + g.x0 * gx, baseline + g.y0 * gy, (g.x1 - g.x0) * gx, (g.y1 - g.y0) * gy},
                    {g.u0, g.v0}, {g.u1, g.v1}, color);
            // The pen moves for invisible glyphs too, which is how a space takes up room.
            x += g.advance * gx;
            if (i + 1 < line.end) x += font->Kerning(cps[i], cps[i + 1], atlas.PixelHeight()) * gx;
        }
    }
}

}  // namespace Engine::Ui
