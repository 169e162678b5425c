// A map that holds at most a fixed number of entries, the least recently used going first. The
// canvases keep their shaped texts and their fonts in one, so that a text drawn again costs a look-up
// and a long session of changing titles cannot grow them without end.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace velora::render {

template <class Key, class Value, class Hash = std::hash<Key>>
class BoundedCache {
  public:
    explicit BoundedCache(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}
    BoundedCache(const BoundedCache&) = delete;
    BoundedCache& operator=(const BoundedCache&) = delete;

    // The value kept for `key`, now the most recently used; nullptr when none is kept.
    Value* find(const Key& key) {
        const auto it = index_.find(&key);
        if (it == index_.end()) {
            return nullptr;
        }
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }

    // Keeps `value` for `key` (replacing what was kept for it), dropping the least recently used
    // entry when the cache is full.
    Value& insert(Key key, Value value) {
        if (const auto it = index_.find(&key); it != index_.end()) {
            const auto entry = it->second;
            index_.erase(it);
            order_.erase(entry);
        }
        while (order_.size() >= capacity_) {
            index_.erase(&order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(std::move(key), std::move(value));
        index_.emplace(&order_.front().first, order_.begin());
        return order_.front().second;
    }

    // Drops every entry whose key satisfies `drop`.
    template <class Predicate>
    void erase_if(Predicate drop) {
        for (auto it = order_.begin(); it != order_.end();) {
            if (drop(it->first)) {
                index_.erase(&it->first);
                it = order_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void clear() {
        index_.clear();
        order_.clear();
    }

    std::size_t size() const { return order_.size(); }
    std::size_t capacity() const { return capacity_; }

  private:
    struct KeyHash {
        std::size_t operator()(const Key* k) const { return Hash{}(*k); }
    };
    struct KeyEqual {
        bool operator()(const Key* a, const Key* b) const { return *a == *b; }
    };
    using Entries = std::list<std::pair<Key, Value>>;

    std::size_t capacity_;
    Entries order_;  // most recently used first
    std::unordered_map<const Key*, typename Entries::iterator, KeyHash, KeyEqual> index_;
};

}  // namespace velora::render
