// A list of released nodes that are handed out again last in, first out, chained through their `next`.
#pragma once

#include "diagnostics/ferror.h"

#include <cstddef>

/// Holds released nodes of one type. The nodes are never given back to the system: the node that made
/// them keeps making the same structures from them run after run. The list owns no storage of its own;
/// a node on it is linked through its `next`, which the list overwrites.
template <class Node> class free_list
{
public:
    /// The node released last, taken off the list, or null when the list is empty. Its fields are as
    /// they were released (the mark included); the caller resets them.
    [[nodiscard]] Node *take()
    {
        Node *node = front_;
        if (node != nullptr) {
            front_ = node->next;
            --size_;
        }
        return node;
    }

    /// Puts `node` (not null, not on the list) at the front, to be handed out next.
    void put(Node *node)
    {
        node->next = front_;
        front_ = node;
        ++size_;
    }

    /// Marks `node` released (its `mark` member set to `released`) and puts it at the front. A null
    /// node, a node that already carries the mark, or the node at the front is refused with the warning
    /// ERRINTFCT `function` and nothing changes: releasing twice would hand the node to two owners.
    /// Returns whether the node was put on the list.
    template <class Mark> bool release(Node *node, Mark Node::*mark, Mark released, const char *function)
    {
        if (node == nullptr || node->*mark == released || node == front_) {
            msg_warning("ERRINTFCT", function);
            return false;
        }
        node->*mark = released;
        put(node);
        return true;
    }

    /// Number of nodes waiting.
    [[nodiscard]] std::size_t size() const { return size_; }

private:
    Node *front_ = nullptr;
    std::size_t size_ = 0;
};
