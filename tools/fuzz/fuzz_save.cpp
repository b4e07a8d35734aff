// Save files: any bytes read into a record or throw XmlError; a record that reads writes a
// document that reads back to the same value.
#include "FuzzEngine.h"
#include "platform/Xml.h"
#include "utils/SaveRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pairs::fuzz::Engine();  // references to assets and templates are resolved through it
    using pairs::test::SaveGame;
    SaveGame rec;
    try {
        rec = platform::Xml::Read<SaveGame>(pairs::fuzz::Bytes(data, size));
    } catch (const platform::XmlError&) {
        return 0;
    }
    std::string once = platform::Xml::Write(rec);
    SaveGame back;
    try {
        back = platform::Xml::Read<SaveGame>(once);
    } catch (const platform::XmlError& e) {
        std::fprintf(stderr, "a written document does not read back: %s\n%s\n", e.what(), once.c_str());
        std::abort();
    }
    FUZZ_CHECK(platform::Xml::Write(back) == once);  // NaN-safe: compares the written form
    return 0;
}
