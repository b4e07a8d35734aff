#pragma once
// Objects to and from XML text, whole text files, and objects kept in the persistent or the
// cache folder. Every file or XML fault reaches the caller as an exception
// (platform::FileError, platform::XmlError); callers test FileExistsIn... before loading.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Xml.h"

namespace pairs {

class XMLSerialization {
public:
    // Our strings hold UTF-8 already, so these two are byte copies (no byte-order mark added).
    static std::string UTF8ByteArrayToString(const std::vector<uint8_t>& characters);
    static std::vector<uint8_t> StringToUTF8ByteArray(const std::string& pXmlString);

    // T is a described record (kTypeName and Describe, see platform/Type.h).
    template <platform::Xml::Record T>
    static std::string SerializeObject(const T& pObject) {
        return platform::Xml::Write(pObject);
    }
    template <platform::Xml::Record T>
    static T DeserializeObject(const std::string& pXmlizedString) {
        return platform::Xml::Read<T>(pXmlizedString);
    }

    // Replaces the file as a whole; a failed write leaves the old file as it was.
    static void CreateXML(const std::string& sPath, const std::string& _data);
    // The whole file, without a leading byte-order mark.
    static std::string LoadXML(const std::string& sPath);

    template <platform::Xml::Record T>
    static void SaveObjectToCacheFile(const T& obj, const std::string& fileName) {
        CreateXML(CachePath(fileName), SerializeObject(obj));
    }
    template <platform::Xml::Record T>
    static void SaveObjectToPersistentFile(const T& obj, const std::string& fileName) {
        CreateXML(PersistentPath(fileName), SerializeObject(obj));
    }
    template <platform::Xml::Record T>
    static T LoadObjectFromCacheFile(const std::string& fileName) {
        return DeserializeObject<T>(LoadXML(CachePath(fileName)));
    }
    template <platform::Xml::Record T>
    static T LoadObjectFromPersistentFile(const std::string& fileName) {
        return DeserializeObject<T>(LoadXML(PersistentPath(fileName)));
    }

    static void DeleteFileFromCache(const std::string& fileName);
    static void DeleteFileFromPersistentStorage(const std::string& fileName);
    static bool FileExistsInCache(const std::string& fileName);
    static bool FileExistsInPersistentStorage(const std::string& fileName);

    // Folder + "/" + file name. A name that would leave the folder (holding "/", or "." or
    // "..") is refused with a FileError.
    static std::string CachePath(const std::string& fileName);
    static std::string PersistentPath(const std::string& fileName);
    // Throws the FileError above for such a name.
    static void CheckFileName(const std::string& fileName);
};

}  // namespace pairs
