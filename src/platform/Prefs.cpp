#include "platform/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"

namespace platform {

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) { Read(); }

void Prefs::Read() {
    values_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        Log::Error("Preferences file " + file_.string() + " cannot be read; starting with empty preferences");
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        auto j = nlohmann::json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("the file does not hold a JSON object");
        std::map<std::string, std::variant<int, std::string>> v;
        for (auto& [k, x] : j.items()) {
            if (x.is_number_integer()) v[k] = x.get<int>();
            else if (x.is_string()) v[k] = x.get<std::string>();
            else throw std::runtime_error("the value of '" + k + "' is neither a whole number nor a text");
        }
        values_ = std::move(v);
    } catch (const std::exception& e) {
        Log::Error("Preferences file " + file_.string() + " is corrupt (" + e.what() +
                   "); starting with empty preferences");
    }
}

int Prefs::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

void Prefs::SetInt(const std::string& key, int value) {
    values_[key] = value;
    Write();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Write();
}

void Prefs::DeleteKey(const std::string& key) {
    if (values_.erase(key)) Write();
}

void Prefs::DeleteAll() {
    values_.clear();
    Write();
}

void Prefs::Write() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v)) j[k] = *i;
        else j[k] = std::get<std::string>(v);
    }
    std::string text = j.dump(2) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    auto tmp = file_;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) ok = false;
        else done += size_t(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), file_.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        Log::Error("Preferences could not be written to " + file_.string());
        return;
    }
    ++writes_;
}

}  // namespace platform
