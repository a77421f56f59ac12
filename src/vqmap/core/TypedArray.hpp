#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vqmap {

// A growable list of values; coordinate lists are TypedArray<double> and travel as two parallel
// lists xs and ys. `vector` is public: bulk code (projections, buffers) works on it directly.
template <typename T = double>
class TypedArray {
public:
    std::vector<T> vector;

    TypedArray() = default;
    explicit TypedArray(std::vector<T> values) : vector(std::move(values)) {}

    static TypedArray ofArray(std::initializer_list<T> values) { return TypedArray(std::vector<T>(values)); }
    static TypedArray ofArray(std::vector<T> values) { return TypedArray(std::move(values)); }

    // Returns the new count.
    std::size_t push(T value) {
        vector.push_back(std::move(value));
        return vector.size();
    }

    // Writing at the index equal to the count appends. A larger index would leave a hole of
    // unset values, so it throws std::out_of_range and leaves the list as it was.
    void set(std::size_t i, T value) {
        if (i < vector.size()) {
            vector[i] = std::move(value);
        } else if (i == vector.size()) {
            vector.push_back(std::move(value));
        } else {
            throw std::out_of_range("TypedArray::set: index " + std::to_string(i) + " beyond count " +
                                    std::to_string(vector.size()));
        }
    }

    // Throws std::out_of_range for an index at or beyond the count.
    const T& get(std::size_t i) const { return vector.at(i); }

    std::size_t getCount() const { return vector.size(); }
    // The count under its property name.
    std::size_t get_length() const { return getCount(); }
};

}  // namespace vqmap
