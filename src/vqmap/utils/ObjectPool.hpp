#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vqmap {

// A free list of reusable objects of one class (cells of the layer tree, tiles of tile layers),
// used as a stack: the object given back last is handed out first. The list keeps at most
// nodeLimit objects; objects given back beyond that are dropped (freed when the caller lets go).
// After allocate(n), taking and giving back up to n objects allocates nothing.
template <typename T>
class ObjectPool {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    // Fresh objects are made with T's default constructor, or by the factory when one is given.
    ObjectPool() : factory_([] { return std::make_shared<T>(); }) {}
    explicit ObjectPool(Factory factory) : factory_(std::move(factory)) {}

    // The most recently given-back object, or a fresh one when the list is empty.
    std::shared_ptr<T> getObject() {
        if (freeList_.empty()) return factory_();
        std::shared_ptr<T> object = std::move(freeList_.back());
        freeList_.pop_back();
        return object;
    }

    // Keeps the object for reuse while there is room; returns it either way.
    const std::shared_ptr<T>& setObject(const std::shared_ptr<T>& object) {
        if (object && getNodeCount() < nodeLimit_) freeList_.push_back(object);
        return object;
    }

    // Empties the list and fills it with n fresh objects; the limit becomes n.
    void allocate(std::int32_t n) {
        freeList_.clear();
        nodeLimit_ = n > 0 ? n : 0;
        freeList_.reserve(static_cast<std::size_t>(nodeLimit_));
        for (std::int32_t i = 0; i < nodeLimit_; ++i) freeList_.push_back(factory_());
    }

    std::int32_t getNodeLimit() const { return nodeLimit_; }
    std::int32_t getNodeCount() const { return static_cast<std::int32_t>(freeList_.size()); }

private:
    Factory factory_;
    std::int32_t nodeLimit_ = 0;
    // Reserved to nodeLimit by allocate, so giving objects back never reallocates.
    std::vector<std::shared_ptr<T>> freeList_;
};

}  // namespace vqmap
