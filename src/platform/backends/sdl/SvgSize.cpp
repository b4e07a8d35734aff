// The size an SVG file says it has, read from its <svg> tag without parsing the picture.
#include "platform/backends/sdl/SvgSize.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

namespace platform::sdl {

namespace {
bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of name="..." (or '...') in a tag; empty when it isn't there.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    for (size_t pos = tag.find(name); pos != std::string_view::npos; pos = tag.find(name, pos + 1)) {
        if (pos == 0 || !IsXmlSpace(tag[pos - 1])) continue;  // "stroke-width" is not "width"
        size_t p = pos + name.size();
        while (p < tag.size() && IsXmlSpace(tag[p])) ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && IsXmlSpace(tag[p])) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        size_t close = tag.find(tag[p], p + 1);
        if (close == std::string_view::npos) return {};
        return tag.substr(p + 1, close - p - 1);
    }
    return {};
}

// Numbers separated by spaces or commas, each optionally followed by one of the allowed units.
std::vector<double> Numbers(std::string_view text, bool allowPx) {
    std::vector<double> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsXmlSpace(text[i]) || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        double v = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (ec != std::errc()) return {};
        i = size_t(end - text.data());
        if (allowPx && text.substr(i, 2) == "px") i += 2;
        if (i < text.size() && !IsXmlSpace(text[i]) && text[i] != ',') return {};  // %, mm, em...
        out.push_back(v);
    }
    return out;
}
}  // namespace

Resolution SvgIntrinsicSize(std::string_view fileText) {
    auto start = fileText.find("<svg");
    if (start == std::string_view::npos) return {};
    auto end = fileText.find('>', start);
    std::string_view tag = fileText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Only plain or px lengths count; percentages and physical units fall back to the viewBox.
    auto w = Numbers(Attribute(tag, "width"), true), h = Numbers(Attribute(tag, "height"), true);
    Resolution r;
    if (w.size() == 1 && h.size() == 1) r = {int(std::lround(w[0])), int(std::lround(h[0]))};
    if (r.width <= 0 || r.height <= 0) {
        auto vb = Numbers(Attribute(tag, "viewBox"), false);
        r = vb.size() == 4 ? Resolution{int(std::lround(vb[2])), int(std::lround(vb[3]))} : Resolution{};
    }
    if (r.width <= 0 || r.height <= 0) return {};
    return r;
}

}  // namespace platform::sdl
