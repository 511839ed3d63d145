// The one ordered collection keyed by case-insensitive names that every subsystem keeps its parts in.
#pragma once

#include "text/strings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb {

// Keeps insertion order; keys compare case-insensitively; adding a key twice is refused and reported.
// A few entries are searched in order; more are found through a table of their places, open addressing over a
// hash of the folded key, so a look-up makes no string and the collection is two vectors however many it
// holds.
template <typename T> class KeyedCollection {
public:
    struct Entry {
        std::string key;
        T value;
    };

    // False (and nothing stored) when the key is already present.
    bool Add(std::string_view key, T value) {
        if (Place(key) >= 0) return false;
        entries_.push_back(Entry{std::string(key), std::move(value)});
        if (entries_.size() <= kSearchedInOrder) return true;
        if (entries_.size() * 2 > slots_.size())
            Reindex();
        else
            Index(entries_.size() - 1);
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

    // Room for count entries, made once.
    void Reserve(size_t count) { entries_.reserve(count); }

    T* Find(std::string_view key) {
        const std::ptrdiff_t at = Place(key);
        return at < 0 ? nullptr : &entries_[static_cast<size_t>(at)].value;
    }
    const T* Find(std::string_view key) const {
        const std::ptrdiff_t at = Place(key);
        return at < 0 ? nullptr : &entries_[static_cast<size_t>(at)].value;
    }
    bool Contains(std::string_view key) const { return Place(key) >= 0; }

    // 0-based position of key, or -1.
    int IndexOf(std::string_view key) const { return static_cast<int>(Place(key)); }

    bool Remove(std::string_view key) {
        const std::ptrdiff_t at = Place(key);
        if (at < 0) return false;
        entries_.erase(entries_.begin() + at);
        Reindex();
        return true;
    }

    void Clear() {
        entries_.clear();
        slots_.clear();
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
        for (const auto& e : entries_)
            values.push_back(e.value);
        return values;
    }

private:
    static constexpr size_t kSearchedInOrder = 8;

    static size_t Hash(std::string_view key) {
        uint32_t hash = 2166136261u; // FNV-1a over the folded bytes, alike where size_t is 32 or 64 bits
        for (char c : key)
            hash = (hash ^ static_cast<unsigned char>(FoldCase(c))) * 16777619u;
        return hash;
    }

    // The place of key, or -1.
    std::ptrdiff_t Place(std::string_view key) const {
        if (slots_.empty()) {
            for (size_t i = 0; i < entries_.size(); ++i)
                if (IEquals(entries_[i].key, key)) return static_cast<std::ptrdiff_t>(i);
            return -1;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
            const uint32_t slot = slots_[at];
            if (slot == 0) return -1;
            if (IEquals(entries_[slot - 1].key, key)) return static_cast<std::ptrdiff_t>(slot - 1);
        }
    }

    // Puts the entry at place into the table, which has room for it.
    void Index(size_t place) {
        const size_t mask = slots_.size() - 1;
        size_t at = Hash(entries_[place].key) & mask;
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = static_cast<uint32_t>(place + 1);
    }

    // Builds the table again for the entries as they are: none for a few, otherwise at most half full.
    void Reindex() {
        if (entries_.size() <= kSearchedInOrder) {
            slots_ = {};
            return;
        }
        size_t size = 32;
        while (size < entries_.size() * 4)
            size *= 2;
        slots_.assign(size, 0);
        for (size_t i = 0; i < entries_.size(); ++i)
            Index(i);
    }

    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_; // an entry's place + 1, 0 where none is
};

} // namespace cb
