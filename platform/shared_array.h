// A CArray that several owners read at once without copying it: copies of a SharedArray share
// one block of elements, and the first change through an owner that shares its block gives that
// owner a block of its own first (copy on write). The chart view lends its area soundings, ten
// million records at the largest map, to the map job this way.
//
// Reading goes through const members only; there is deliberately no non-const element access,
// so that reading never copies by accident. Changing goes through Edit() or the few members
// that replace the whole content.
//
// Threads: each owner is used by one thread at a time (or under its owner's lock), as a CArray
// would be; different owners of one block may live on different threads. The shared block
// itself is never written while another owner holds it.
#pragma once

#include "platform/array.h"

#include <cstddef>
#include <memory>
#include <utility>

template <class T>
class SharedArray {
public:
    using Array = CArray<T>;
    using const_iterator = typename Array::const_iterator;

    SharedArray() = default;
    //! Takes `elements` over without copying them.
    explicit SharedArray(Array&& elements)
        : m_block(std::make_shared<Array>(std::move(elements))) {}

    // Reading.
    const Array& Get() const { return m_block ? *m_block : Empty(); }
    operator const Array&() const { return Get(); }
    int GetSize() const { return Get().GetSize(); }
    std::size_t size() const { return Get().size(); }
    bool IsEmpty() const { return Get().empty(); }
    bool empty() const { return Get().empty(); }
    const T& operator[](std::size_t i) const { return Get()[i]; }
    const_iterator begin() const { return Get().begin(); }
    const_iterator end() const { return Get().end(); }
    //! Whether this owner and `other` read one block.
    bool SharesWith(const SharedArray& other) const {
        return m_block && m_block == other.m_block;
    }

    // Changing.
    //! The elements to change in place: copied first when another owner reads them.
    Array& Edit() {
        if (!m_block)
            m_block = std::make_shared<Array>();
        else if (m_block.use_count() > 1)
            m_block = std::make_shared<Array>(*m_block);
        return *m_block;
    }
    //! The elements to fill anew: this owner's block with its storage when nobody else reads
    //! it, else an empty block of its own (the content is not copied).
    Array& Refill() {
        if (!m_block || m_block.use_count() > 1) m_block = std::make_shared<Array>();
        return *m_block;
    }
    //! Replaces the content with `elements` (taken over); other owners keep the old content.
    void Assign(Array&& elements) { m_block = std::make_shared<Array>(std::move(elements)); }
    //! Empties this owner; other owners keep the content.
    void RemoveAll() { m_block.reset(); }
    int Add(const T& value) { return Edit().Add(value); }
    //! Exchanges the content with `other`'s elements.
    void swap(Array& other) {
        if (m_block && m_block.use_count() == 1) {
            m_block->swap(other);
            return;
        }
        Array mine(Get());
        Assign(std::move(other));
        other = std::move(mine);
    }

private:
    static const Array& Empty() {
        static const Array none;
        return none;
    }

    std::shared_ptr<Array> m_block;
};
