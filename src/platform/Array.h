#pragma once
// An array field that can also be absent.
#include <initializer_list>
#include <vector>

namespace platform {

// A field that can hold an array or nothing at all. The set-up checks tell the two apart:
// "no array" is silent, an empty array is reported. A new field holds an empty array, so a
// setting that a scene leaves out is reported; only an explicit null in a file holds nothing.
template <class T>
class Array {
public:
    Array() = default;
    Array(std::initializer_list<T> items) : items_(items), has_(true) {}
    explicit Array(std::vector<T> items) : items_(std::move(items)), has_(true) {}
    static Array OfSize(size_t n) { return Array(std::vector<T>(n)); }
    // For a field that starts out holding no array at all.
    static Array Nothing() {
        Array a;
        a.has_ = false;
        return a;
    }

    bool HasValue() const { return has_; }
    void SetNothing() { items_.clear(); has_ = false; }
    void Assign(std::vector<T> items) { items_ = std::move(items); has_ = true; }

    size_t size() const { return items_.size(); }
    int Length() const { return int(items_.size()); }
    bool empty() const { return items_.empty(); }
    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void push_back(T v) { items_.push_back(std::move(v)); has_ = true; }
    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }
    bool operator==(const Array& o) const { return has_ == o.has_ && items_ == o.items_; }

private:
    std::vector<T> items_;
    bool has_ = true;
};

}  // namespace platform
