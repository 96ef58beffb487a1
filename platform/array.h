// Growable array with the element operations the program's code is written against
// (GetSize, SetSize, Add, InsertAt, RemoveAt, ...), over std::vector.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

template <class T>
class CArray : public std::vector<T> {
public:
    using std::vector<T>::vector;

    int GetSize() const { return static_cast<int>(this->size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return this->empty(); }

    //! Resizes; new elements are default-constructed.
    void SetSize(int n) {
        if (n < 0) throw std::invalid_argument("CArray::SetSize: negative size");
        this->resize(static_cast<std::size_t>(n));
    }

    //! Appends a copy and returns its index.
    int Add(const T& value) {
        this->push_back(value);
        return GetSize() - 1;
    }

    //! Bounds-checked access; an index outside the array raises std::out_of_range.
    const T& GetAt(int i) const { return this->at(checked(i)); }
    T& ElementAt(int i) { return this->at(checked(i)); }
    void SetAt(int i, const T& value) { this->at(checked(i)) = value; }

    //! Sets the element at i, growing the array when i is past its end.
    void SetAtGrow(int i, const T& value) {
        if (i < 0) throw std::out_of_range("CArray::SetAtGrow: negative index");
        if (i >= GetSize()) SetSize(i + 1);
        (*this)[static_cast<std::size_t>(i)] = value;
    }

    void InsertAt(int i, const T& value, int count = 1) {
        if (i < 0 || i > GetSize() || count < 0)
            throw std::out_of_range("CArray::InsertAt: index outside the array");
        this->insert(this->begin() + i, static_cast<std::size_t>(count), value);
    }

    void RemoveAt(int i, int count = 1) {
        if (i < 0 || count < 0 || i + count > GetSize())
            throw std::out_of_range("CArray::RemoveAt: range outside the array");
        this->erase(this->begin() + i, this->begin() + i + count);
    }

    //! Empties the array and frees its storage.
    void RemoveAll() {
        this->clear();
        this->shrink_to_fit();
    }

    T* GetData() { return this->data(); }
    const T* GetData() const { return this->data(); }

private:
    static std::size_t checked(int i) {
        if (i < 0) throw std::out_of_range("CArray: negative index");
        return static_cast<std::size_t>(i);
    }
};
