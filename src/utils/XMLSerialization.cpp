// Objects to and from XML text and files.
#include "utils/XMLSerialization.h"

namespace pairs {
namespace {
// Turns bare file names into paths inside the cache or persistent folder and hands whole-file
// reads, writes and deletes to platform::Files. The functions that take a file name build the path
// with CachePath or PersistentPath, and both go through InFolder, which runs CheckFileName before
// joining. CreateXML and LoadXML take a finished path and do not check it.
std::string InFolder(const std::filesystem::path& folder, const std::string& fileName) {
    XMLSerialization::CheckFileName(fileName);
    // Trailing slashes go so that the join adds just one: "/data/c//" and "a.xml" give
    // "/data/c/a.xml". The size test also keeps back() from being called on an empty string.
    std::string f = folder.string();
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f + "/" + fileName;
}
}  // namespace

std::string XMLSerialization::UTF8ByteArrayToString(const std::vector<uint8_t>& characters) {
    return std::string(characters.begin(), characters.end());
}

std::vector<uint8_t> XMLSerialization::StringToUTF8ByteArray(const std::string& pXmlString) {
    return std::vector<uint8_t>(pXmlString.begin(), pXmlString.end());
}

void XMLSerialization::CreateXML(const std::string& sPath, const std::string& _data) {
    platform::Files::WriteAllText(sPath, _data);
}

std::string XMLSerialization::LoadXML(const std::string& sPath) { return platform::Files::ReadAllText(sPath); }

// A refused name throws from CachePath before Delete is reached, and unlike in FileExistsInCache
// the FileError goes on to the caller.
void XMLSerialization::DeleteFileFromCache(const std::string& fileName) { platform::Files::Delete(CachePath(fileName)); }

void XMLSerialization::DeleteFileFromPersistentStorage(const std::string& fileName) {
    platform::Files::Delete(PersistentPath(fileName));
}

// Callers guard their loads with these, so a name that is no file name inside the folder
// answers "no such file" rather than throwing.
bool XMLSerialization::FileExistsInCache(const std::string& fileName) {
    try {
        // Both calls sit inside the try, so a FileError from Exists itself also reads as false.
        return platform::Files::Exists(CachePath(fileName));
    } catch (const platform::FileError&) {
        return false;
    }
}

bool XMLSerialization::FileExistsInPersistentStorage(const std::string& fileName) {
    try {
        return platform::Files::Exists(PersistentPath(fileName));
    } catch (const platform::FileError&) {
        return false;
    }
}

std::string XMLSerialization::CachePath(const std::string& fileName) {
    return InFolder(platform::Files::TemporaryCachePath(), fileName);
}

std::string XMLSerialization::PersistentPath(const std::string& fileName) {
    return InFolder(platform::Files::PersistentDataPath(), fileName);
}

void XMLSerialization::CheckFileName(const std::string& fileName) {
    // Dots are refused only as the whole name: "a..b.xml" passes, while "../a.xml" fails on its
    // slash. A zero byte would cut the path short wherever it is taken as a C string, naming
    // another file than the one asked for.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\0') != std::string::npos)
        throw platform::FileError("'" + fileName + "' is not a file name inside the folder",
                                  std::make_error_code(std::errc::invalid_argument));
}

}  // namespace pairs
