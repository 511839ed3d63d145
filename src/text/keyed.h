// The one ordered collection keyed by case-insensitive names that every subsystem keeps its parts in.
#pragma once

#include "text/strings.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cb {

// Keeps insertion order; keys compare case-insensitively; adding a key twice is refused and reported.
template <typename T> class KeyedCollection {
public:
    struct Entry {
        std::string key;
        T value;
    };

    // False (and nothing stored) when the key is already present.
    bool Add(std::string_view key, T value) {
        std::string lower = ToLower(key);
        if (index_.count(lower)) return false;
        index_.emplace(std::move(lower), entries_.size());
        entries_.push_back(Entry{std::string(key), std::move(value)});
        return true;
    }

    // Stores value under key, replacing what was there (keeping its place) or appending.
    void Set(std::string_view key, T value) {
        if (T* existing = Find(key)) {
            *existing = std::move(value);
            return;
        }
        Add(key, std::move(value));
    }

    T* Find(std::string_view key) {
        auto it = index_.find(ToLower(key));
        return it == index_.end() ? nullptr : &entries_[it->second].value;
    }
    const T* Find(std::string_view key) const {
        auto it = index_.find(ToLower(key));
        return it == index_.end() ? nullptr : &entries_[it->second].value;
    }
    bool Contains(std::string_view key) const { return index_.count(ToLower(key)) != 0; }

    // 0-based position of key, or -1.
    int IndexOf(std::string_view key) const {
        auto it = index_.find(ToLower(key));
        return it == index_.end() ? -1 : static_cast<int>(it->second);
    }

    bool Remove(std::string_view key) {
        auto it = index_.find(ToLower(key));
        if (it == index_.end()) return false;
        size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [name, position] : index_)
            if (position > at) --position;
        return true;
    }

    void Clear() {
        entries_.clear();
        index_.clear();
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    Entry& at(size_t i) { return entries_.at(i); }
    const Entry& at(size_t i) const { return entries_.at(i); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // The values in order, for walking while the collection itself may change.
    std::vector<T> Values() const {
        std::vector<T> values;
        values.reserve(entries_.size());
        for (const auto& e : entries_) values.push_back(e.value);
        return values;
    }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

} // namespace cb
