#pragma once
// An array of plain values that grows in place: its memory comes from
// malloc and grows through realloc, which for large blocks moves the pages
// themselves instead of copying them and touching fresh ones. The reader's
// output for thousands of rows is appended to such blocks as it arrives.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace zarn::data {

template <typename T> class GrowingBlock {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingBlock() = default;
    GrowingBlock(const GrowingBlock& other) { append(other.data_, other.size_); }
    GrowingBlock(GrowingBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    GrowingBlock& operator=(GrowingBlock other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~GrowingBlock() { std::free(data_); }

    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t k) const { return data_[k]; }
    const T& back() const { return data_[size_ - 1]; }

    // Room for n more values without a move.
    void reserveMore(std::size_t n) {
        if (capacity_ - size_ >= n) return;
        std::size_t grown = std::max({size_ + n, capacity_ * 2, std::size_t{4096} / sizeof(T)});
        void* moved = std::realloc(data_, grown * sizeof(T));
        if (!moved) throw std::bad_alloc();
        data_ = static_cast<T*>(moved);
        capacity_ = grown;
    }
    void push_back(T value) {
        reserveMore(1);
        data_[size_++] = value;
    }
    void append(const T* values, std::size_t n) {
        if (n == 0) return;
        reserveMore(n);
        std::memcpy(data_ + size_, values, n * sizeof(T));
        size_ += n;
    }
    // Up to n values written at the end by the caller, who then says how many.
    T* appendSpace(std::size_t n) {
        reserveMore(n);
        return data_ + size_;
    }
    void grow(std::size_t written) { size_ += written; }
    void clear() { size_ = 0; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace zarn::data
