#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

// A 1-based table of at most N rows (element 0 unused) on the heap. A default-constructed
// table holds all N rows, zeroed, like a fixed array of N + 1. A table constructed with
// kUnsized holds none until `resize` sizes it for the network at hand, so the tables of a
// run that may take thousands of buses cost what the case needs, not what the largest
// case would.
namespace tarvex::engine {

struct UnsizedTable {};
inline constexpr UnsizedTable kUnsized{};

template <typename T, int N> class Table {
    static_assert(N > 0);

public:
    static constexpr int kRows = N;

    Table() { resize(N); }
    explicit Table(UnsizedTable) {}
    // Copies (also from a temporary) keep this table's storage for the rows copied.
    Table(const Table& other) { *this = other; }
    Table& operator=(const Table& other) {
        if (this != &other) {
            reserve(other.m_size);
            m_size = other.m_size;
            std::copy(other.begin(), other.end(), begin());
        }
        return *this;
    }
    ~Table() = default;

    // Rows 0..min(rows, N), every one zeroed (value-initialised). The storage of an
    // earlier, larger size is kept for the next run.
    void resize(int rows) {
        const std::size_t size = static_cast<std::size_t>(std::clamp(rows, 0, N)) + 1;
        reserve(size);
        m_size = size;
        std::fill(begin(), end(), T{});
    }

    T& operator[](std::size_t i) noexcept { return m_rows[i]; }
    const T& operator[](std::size_t i) const noexcept { return m_rows[i]; }
    T* data() noexcept { return m_rows.get(); }
    const T* data() const noexcept { return m_rows.get(); }
    std::size_t size() const noexcept { return m_size; }
    T* begin() noexcept { return m_rows.get(); }
    T* end() noexcept { return m_rows.get() + m_size; }
    const T* begin() const noexcept { return m_rows.get(); }
    const T* end() const noexcept { return m_rows.get() + m_size; }
    void fill(const T& value) { std::fill(begin(), end(), value); }

    friend bool operator==(const Table& a, const Table& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void reserve(std::size_t size) {
        if (size > m_capacity) {
            m_rows = std::make_unique<T[]>(size);
            m_capacity = size;
        }
    }

    std::unique_ptr<T[]> m_rows;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace tarvex::engine
