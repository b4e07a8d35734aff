// XML documents for described records.
#include "platform/Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/Engine.h"
#include "platform/WebFetch.h"
#include "platform/TypeFields.h"

namespace platform {
namespace {

// ---- texts XML can carry -------------------------------------------------------------

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// The colon and non-ASCII letters, which XML itself allows in names, are refused too.
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Field and type names are code identifiers; anything else would need escaping rules that
// XML element names don't have.
bool IsXmlName(std::string_view s) {
    // The empty test comes first because s[0] is read next. "x2" passes, "2x" fails on its first
    // character.
    return !s.empty() && IsNameStart(s[0]) && std::all_of(s.begin() + 1, s.end(), IsNameChar);
}

// Tab, line feed and carriage return are the only characters below 0x20 that pass. The gaps
// between the ranges leave out the surrogates, 0xFFFE and 0xFFFF.
bool IsXmlChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Valid UTF-8 made only of characters XML 1.0 allows. Other texts (a NUL, a control
// character, broken UTF-8) are stored as base64 so they still come back byte for byte.
bool XmlCanCarry(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = uint8_t(s[i]);
        uint32_t c;
        size_t n;
        // The lead byte gives the sequence length n and the top bits of the character. Leads F5 to
        // F7 get through here, but the character they form lies above 0x10FFFF and IsXmlChar
        // refuses it.
        if (b < 0x80) c = b, n = 1;
        else if ((b & 0xE0) == 0xC0) c = b & 0x1Fu, n = 2;
        else if ((b & 0xF0) == 0xE0) c = b & 0x0Fu, n = 3;
        else if ((b & 0xF8) == 0xF0) c = b & 0x07u, n = 4;
        else return false;
        // A sequence cut off by the end of the text is refused before the loop below would read
        // past it.
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            auto cb = uint8_t(s[i + k]);
            if ((cb & 0xC0) != 0x80) return false;
            c = (c << 6) | (cb & 0x3Fu);
        }
        // Indexed by the sequence length n: the smallest character that needs that many bytes. C0
        // 80 has n = 2 and decodes to 0, below 0x80, so it is refused.
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kMin[n] || !IsXmlChar(c)) return false;  // overlong forms, surrogates, controls
        i += n;
    }
    return true;
}

// The writer runs with escaping off (pugixml would write a carriage return raw, and the
// reader turns raw line ends into "\n"); this escapes what element text needs.
std::string EscapeText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Going byte by byte is enough for UTF-8, because the bytes of a multi-byte character are all
    // 0x80 or above and can't match a case. Quotes stay as they are, since the result is used for
    // element text and not for attributes.
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::string_view s) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((s.size() + 2) / 3 * 4);
    for (size_t i = 0; i < s.size(); i += 3) {
        // Up to three bytes are packed into 24 bits, missing ones as zero, and cut into four 6-bit
        // indexes. The single byte "M" (0x4D) gives 0x4D0000, indexes 19 and 16, and so "TQ==".
        uint32_t v = uint32_t(uint8_t(s[i])) << 16;
        if (i + 1 < s.size()) v |= uint32_t(uint8_t(s[i + 1])) << 8;
        if (i + 2 < s.size()) v |= uint32_t(uint8_t(s[i + 2]));
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < s.size() ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < s.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

bool Base64Decode(std::string_view in, std::string& out) {
    // White space is dropped first, so base64 that was indented or broken into lines still
    // decodes. An empty text decodes to no bytes and counts as success.
    std::string s;
    for (char c : in)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') s += c;
    if (s.size() % 4 != 0) return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            // strchr also finds the terminating NUL of kBase64, which is why the lookup below
            // tests c as well: a NUL character must not pass as a digit.
            char c = s[i + k];
            uint32_t d;
            // Padding may stand only in the last two places of the last group; elsewhere '=' isn't
            // in the alphabet and fails the lookup.
            if (c == '=' && i + 4 == s.size() && k >= 2) {
                ++pad;
                d = 0;
            } else if (pad) {
                return false;  // data after padding
            } else if (const char* p = std::strchr(kBase64, c); p && c) {
                d = uint32_t(p - kBase64);
            } else {
                return false;
            }
            v = (v << 6) | d;
        }
        // Each padding character takes one byte off the group. "TQ==" has two, so only the top
        // byte, 0x4D, is kept.
        out += char((v >> 16) & 0xFF);
        if (pad < 2) out += char((v >> 8) & 0xFF);
        if (pad < 1) out += char(v & 0xFF);
    }
    return true;
}

// ---- numbers -------------------------------------------------------------------------

// Shortest text that reads back as the same value. A float keeps a decimal point so that
// it reads back as a float ("2.0"), as the JSON form tells whole numbers from floats.
std::string FormatNumber(const Json& v) {
    char buf[64];
    std::to_chars_result r;
    // Unsigned has to be tested first: is_number_integer is also true for unsigned values, and one
    // above the int64_t range would come out negative.
    if (v.is_number_unsigned()) r = std::to_chars(buf, buf + sizeof buf, v.get<uint64_t>());
    else if (v.is_number_integer()) r = std::to_chars(buf, buf + sizeof buf, v.get<int64_t>());
    else r = std::to_chars(buf, buf + sizeof buf, v.get<double>());
    std::string s(buf, r.ptr);
    // Only texts made of digits and a minus sign need the suffix: 2.0 is formatted as "2" and
    // becomes "2.0", while "0.5" and "1e+30" already read back as floats.
    if (v.is_number_float() && s.find_first_not_of("-0123456789") == std::string::npos) s += ".0";
    return s;
}

std::string_view Trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

// Turns text into the narrowest fitting kind of number: int64_t, then uint64_t, then double.
// Spaces around the number are ignored, but a leading plus is refused, as from_chars doesn't take
// one.
bool ParseNumber(std::string_view s, Json& out) {
    s = Trim(s);
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    bool whole = s.find_first_not_of("-0123456789") == std::string_view::npos;
    if (whole) {
        int64_t i;
        // The end pointer must reach e, or a text such as "1-2" would be read as 1.
        if (auto r = std::from_chars(b, e, i); r.ec == std::errc() && r.ptr == e) {
            out = i;
            return true;
        }
        // Reached by whole numbers beyond int64_t, such as 18446744073709551615. Those too large
        // even for uint64_t go on to the double below.
        uint64_t u;
        if (auto r = std::from_chars(b, e, u); r.ec == std::errc() && r.ptr == e) {
            out = u;
            return true;
        }
    }
    double d;
    auto r = std::from_chars(b, e, d);
    if (r.ec != std::errc() || r.ptr != e) return false;
    out = d;
    return true;
}

// ---- writing -------------------------------------------------------------------------

void WriteMembers(pugi::xml_node parent, const Json& object, const std::string& path);

void SetText(pugi::xml_node e, std::string_view text) {
    // An empty text adds no node, and ReadText gives an empty string for an element without
    // children. The text is escaped here because FromJson saves the document with escaping off.
    if (!text.empty()) e.append_child(pugi::node_pcdata).set_value(EscapeText(text).c_str());
}

// Appends one element for v. The type attribute records the kind of value for ReadValue; a plain
// string gets no attribute, which is how ReadValue tells it apart. The path serves only the error
// messages.
void WriteValue(pugi::xml_node parent, const std::string& name, const Json& v, const std::string& path) {
    pugi::xml_node e = parent.append_child(name.c_str());
    switch (v.type()) {
        case Json::value_t::null: e.append_attribute("type") = "null"; break;
        case Json::value_t::boolean:
            e.append_attribute("type") = "boolean";
            SetText(e, v.get<bool>() ? "true" : "false");
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            e.append_attribute("type") = "number";
            SetText(e, FormatNumber(v));
            break;
        case Json::value_t::string: {
            const auto& s = v.get_ref<const std::string&>();
            if (XmlCanCarry(s)) {
                SetText(e, s);
            } else {
                // The attribute tells ReadValue to decode the text; without it the base64
                // characters themselves would come back as the string.
                e.append_attribute("type") = "base64";
                SetText(e, Base64Encode(s));
            }
            break;
        }
        case Json::value_t::array:
            // Elements of an array have no names of their own, so each is written as "item", the
            // one name ReadValue accepts there. An empty array keeps its type attribute and so
            // doesn't read back as an empty string.
            e.append_attribute("type") = "array";
            for (size_t i = 0; i < v.size(); ++i)
                WriteValue(e, "item", v[i], path + "[" + std::to_string(i) + "]");
            break;
        case Json::value_t::object:
            e.append_attribute("type") = "object";
            WriteMembers(e, v, path);
            break;
        // Reached by the JSON kinds without a case above, such as binary.
        default: throw XmlError("at " + path + ": a value of this kind cannot be written as XML");
    }
}

// Calls WriteValue for each member, which calls back here for nested objects. Keys are checked
// before their element is added, since pugixml writes a name as it is given.
void WriteMembers(pugi::xml_node parent, const Json& object, const std::string& path) {
    for (auto& [key, value] : object.items()) {
        if (!IsXmlName(key)) throw XmlError("at " + path + ": '" + key + "' cannot be an XML element name");
        WriteValue(parent, key, value, path + "/" + key);
    }
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    // pugixml may hand over the document in several pieces, so each is appended.
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// ---- reading -------------------------------------------------------------------------

[[noreturn]] void Bad(const std::string& path, const std::string& what) { throw XmlError("at " + path + ": " + what); }

// Keeps messages short: a text of more than 40 bytes is cut there and marked with "...".
std::string Quote(std::string_view s) {
    std::string q(s.substr(0, 40));
    return "'" + q + (s.size() > 40 ? "...'" : "'");
}

// Text and CDATA children joined; an element inside is a fault.
std::string ReadText(pugi::xml_node e, const std::string& path) {
    // Pieces are joined in document order, so a text split around a CDATA section comes back as
    // one string.
    std::string s;
    for (pugi::xml_node c : e.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
        else if (c.type() == pugi::node_element) Bad(path, std::string("expected a text, found the element <") + c.name() + ">");
    }
    // The writer puts any other text in base64; broken UTF-8 here (or a lone surrogate such
    // as &#xD800;) is damage, and no text field should hold it.
    if (!IsValidUtf8(s)) Bad(path, "the text is not valid UTF-8");
    return s;
}

// White space between elements is let through, because the writer's own indentation puts it there.
// The last argument names the container in the message.
void NoTextInside(pugi::xml_node e, const std::string& path, const char* what) {
    for (pugi::xml_node c : e.children())
        if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && !Trim(c.value()).empty())
            Bad(path, std::string("text ") + Quote(Trim(c.value())) + " inside " + what);
}

// Records nest a few levels; a file nested deeper than this is damaged or hostile, and
// reading it must not exhaust the stack.
constexpr int kMaxDepth = 100;

Json ReadMembers(pugi::xml_node e, const std::string& path, int depth);

Json ReadValue(pugi::xml_node e, const std::string& path, int depth) {
    // The root's members are read at depth 1, so an element 100 levels below the root is still
    // accepted and one at level 101 is refused.
    if (depth > kMaxDepth) Bad(path, "the document is nested too deeply");
    pugi::xml_attribute typeAttr = e.attribute("type");
    // No type attribute means a string, kept exactly as it stands, spaces included.
    if (!typeAttr) return ReadText(e, path);
    std::string_view type = typeAttr.value();
    if (type == "number") {
        std::string s = ReadText(e, path);
        Json n;
        if (!ParseNumber(s, n)) Bad(path, "expected a number, found " + Quote(s));
        return n;
    }
    if (type == "boolean") {
        std::string s = ReadText(e, path);
        auto t = Trim(s);
        if (t == "true") return true;
        if (t == "false") return false;
        // Bad doesn't return, so control can't run on into the next type.
        Bad(path, "expected true or false, found " + Quote(s));
    }
    if (type == "null") {
        NoTextInside(e, path, "an empty value");
        for (pugi::xml_node c : e.children())
            if (c.type() == pugi::node_element) Bad(path, "an empty value holds the element <" + std::string(c.name()) + ">");
        return nullptr;
    }
    if (type == "base64") {
        // The decoded string may hold bytes that aren't UTF-8. The check in ReadText covers only
        // the base64 characters.
        std::string s = ReadText(e, path), bytes;
        if (!Base64Decode(s, bytes)) Bad(path, "malformed base64 text");
        return bytes;
    }
    if (type == "array") {
        NoTextInside(e, path, "an array");
        Json a = Json::array();
        for (pugi::xml_node c : e.children()) {
            if (c.type() != pugi::node_element) continue;
            // The size before the push is the index of the item being read, so a fault in the
            // third one is reported at "[2]".
            std::string item = path + "[" + std::to_string(a.size()) + "]";
            if (std::string_view(c.name()) != "item") Bad(item, "expected <item>, found <" + std::string(c.name()) + ">");
            a.push_back(ReadValue(c, item, depth + 1));
        }
        return a;
    }
    if (type == "object") return ReadMembers(e, path, depth);
    Bad(path, "unknown type " + Quote(type));
}

// Reads the child elements as the members of one object. The root comes here straight from ToJson,
// so its own type attribute isn't looked at; nested objects come by way of ReadValue.
Json ReadMembers(pugi::xml_node e, const std::string& path, int depth) {
    NoTextInside(e, path, "a record");
    Json o = Json::object();
    for (pugi::xml_node c : e.children()) {
        if (c.type() != pugi::node_element) continue;
        std::string key = c.name();
        std::string where = path + "/" + key;
        // Without this test the assignment below would silently replace the first value with the
        // second.
        if (o.contains(key)) Bad(where, "the element appears twice");
        o[key] = ReadValue(c, where, depth + 1);
    }
    return o;
}

// Save files refer to assets by path; objects of a scene can't be named in them (references
// are written as null).
struct XmlReadContext : ReadContext {
    Object* FindLocal(const std::string&) override { return nullptr; }
    GameObject* FindTemplate(const std::string& name) override {
        // Without a current engine the loaders give null instead of failing, so documents can be
        // read with no engine running.
        return Engine::Current() ? Engine::Current()->LoadTemplate(name) : nullptr;
    }
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override {
        return Engine::Current() ? Engine::Current()->LoadTexture(path) : nullptr;
    }
    std::shared_ptr<AudioClip> LoadAudio(const std::string& path) override {
        return Engine::Current() ? Engine::Current()->LoadAudio(path) : nullptr;
    }
    std::shared_ptr<GUISkin> LoadSkin(const std::string& path) override {
        return Engine::Current() ? Engine::Current()->LoadSkin(path) : nullptr;
    }
};

}  // namespace

namespace Xml {

std::string FromJson(const Json& object, std::string_view rootName) {
    std::string root(rootName);
    if (!IsXmlName(root)) throw XmlError("'" + root + "' cannot be an XML element name");
    if (!object.is_object()) throw XmlError("only an object can be written as an XML document");
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    WriteMembers(doc.append_child(root.c_str()), object, "/" + root);
    StringWriter w;
    // SetText has already escaped the text; escaping again would turn "&amp;" into "&amp;amp;".
    // The attribute values are fixed words that need no escaping.
    doc.save(w, "  ", pugi::format_indent | pugi::format_no_escapes, pugi::encoding_utf8);
    // The string is a member of w, which a plain return would copy.
    return std::move(w.out);
}

Json ToJson(std::string_view text, std::string_view rootName) {
    pugi::xml_document doc;
    // A text that is only spaces stays a text.
    auto res = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                               pugi::encoding_utf8);
    if (!res) {
        size_t at = std::min(size_t(std::max<ptrdiff_t>(res.offset, 0)), text.size());
        auto line = 1 + std::count(text.begin(), text.begin() + ptrdiff_t(at), '\n');
        throw XmlError("malformed XML at line " + std::to_string(line) + ": " + res.description());
    }
    // pugixml accepts several top-level elements, so the rule of exactly one root is kept here.
    pugi::xml_node root;
    for (pugi::xml_node c : doc.children()) {
        if (c.type() == pugi::node_element) {
            if (root) throw XmlError("malformed XML: more than one root element");
            root = c;
        } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            if (!Trim(c.value()).empty()) throw XmlError("malformed XML: text outside the root element");
        }
    }
    if (!root) throw XmlError("malformed XML: no root element");
    if (std::string_view(root.name()) != rootName)
        throw XmlError("expected a <" + std::string(rootName) + "> document, found <" + root.name() + ">");
    return ReadMembers(root, "/" + std::string(rootName), 0);
}

// The type's name becomes the root element, and ReadDocument asks for the same name, so a document
// of a differently named record is refused.
std::string WriteDocument(const void* rec, const TypeInfo& t) { return FromJson(platform::WriteRecord(rec, t), t.name); }

void ReadDocument(void* rec, const TypeInfo& t, std::string_view text) {
    std::string prefix = "cannot read the " + t.name + " document: ";
    Json j;
    try {
        // The whole text is parsed before the record is touched: malformed XML leaves every field
        // as it was.
        j = ToJson(text, t.name);
    } catch (const XmlError& e) {
        throw XmlError(prefix + e.what());
    }
    XmlReadContext ctx;
    std::string err;
    // Faults in the fields come back as a message in err; throwing it as XmlError gives callers
    // one exception type for both stages.
    if (!platform::ReadRecord(rec, t, j, ctx, err)) throw XmlError(prefix + err);
}

}  // namespace Xml
}  // namespace platform
