#pragma once
// An array of plain values that grows in place: its memory comes from
// malloc and grows through realloc while it is small; a large one gets a
// mapping of its own in 2 MiB huge pages where the system offers them
// (transparent huge pages on request), so that a few MiB of rows cost a
// handful of page faults instead of one for every 4 KiB. The reader's output
// for thousands of rows is appended to such blocks as it arrives.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace zarn::data {

namespace block_memory {
struct Memory {
    void* data = nullptr;
    std::size_t bytes = 0; // room
    bool mapped = false;   // a mapping of its own, not malloc's
};
// Memory of at least `wanted` bytes holding the first `used` bytes of
// `old`, which is given up; throws std::bad_alloc.
Memory regrow(Memory old, std::size_t used, std::size_t wanted);
void release(Memory memory);
} // namespace block_memory

template <typename T> class GrowingBlock {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingBlock() = default;
    GrowingBlock(const GrowingBlock& other) { append(other.data(), other.size_); }
    GrowingBlock(GrowingBlock&& other) noexcept
        : memory_(std::exchange(other.memory_, {})), size_(std::exchange(other.size_, 0)) {}
    GrowingBlock& operator=(GrowingBlock other) noexcept {
        std::swap(memory_, other.memory_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~GrowingBlock() { block_memory::release(memory_); }

    const T* data() const { return static_cast<const T*>(memory_.data); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t k) const { return data()[k]; }
    const T& back() const { return data()[size_ - 1]; }

    // Room for n more values without a move.
    void reserveMore(std::size_t n) {
        const std::size_t capacity = memory_.bytes / sizeof(T);
        if (capacity - size_ >= n) return;
        const std::size_t grown =
            std::max({size_ + n, capacity * 2, std::size_t{4096} / sizeof(T)});
        memory_ = block_memory::regrow(memory_, size_ * sizeof(T), grown * sizeof(T));
    }
    void push_back(T value) {
        reserveMore(1);
        mutableData()[size_++] = value;
    }
    void append(const T* values, std::size_t n) {
        if (n == 0) return;
        reserveMore(n);
        std::memcpy(mutableData() + size_, values, n * sizeof(T));
        size_ += n;
    }
    // Up to n values written at the end by the caller, who then says how many.
    T* appendSpace(std::size_t n) {
        reserveMore(n);
        return mutableData() + size_;
    }
    void grow(std::size_t written) { size_ += written; }
    // Keeps the first n values (n <= size()).
    void truncate(std::size_t n) { size_ = std::min(size_, n); }
    void clear() { size_ = 0; }

private:
    T* mutableData() { return static_cast<T*>(memory_.data); }
    block_memory::Memory memory_;
    std::size_t size_ = 0;
};

} // namespace zarn::data
