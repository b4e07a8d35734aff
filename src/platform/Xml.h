#pragma once
// XML documents for described records (save files). A record's field table already gives
// its JSON form (Type.h); this maps that tree to XML elements and back, so every described
// record is saved one way and no class writes XML of its own. The document shape is in
// docs/formats.md ("Save files").
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Type.h"

namespace platform {

// Malformed XML, a document of another record, or a value of the wrong form.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Xml {

// A JSON object as a UTF-8 XML document whose root element is rootName. Throws XmlError for
// a key that can't be an element name.
std::string FromJson(const Json& object, std::string_view rootName);
// The document back as the JSON object it was written from. Throws XmlError.
Json ToJson(std::string_view text, std::string_view rootName);

// Records by their type description; the root element is the record's type name.
std::string WriteDocument(const void* rec, const TypeInfo& t);
// Sets the fields the document holds; the others keep their values. Throws XmlError (the
// record may then be partly set: Read below starts from a fresh one).
void ReadDocument(void* rec, const TypeInfo& t, std::string_view text);

template <class R>
concept Record = Described<R> && !std::is_base_of_v<Object, R> && std::is_default_constructible_v<R>;

template <Record R>
std::string Write(const R& rec) {
    return WriteDocument(&rec, TypeOf<R>());
}
template <Record R>
R Read(std::string_view text) {
    R rec{};
    ReadDocument(&rec, TypeOf<R>(), text);
    return rec;
}

}  // namespace Xml
}  // namespace platform
