// The element list: the in-memory mirror of the element table, one node per table
// row in row order. The list always has a first node; a fresh list is one blank
// node (empty name), which the first element fills through InsertFirst. `Pos`
// designates the last node of the chain after every change.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kElementNodeNameSize = 52;  // 51 characters and a terminator

struct ElementNode {
    char name[kElementNodeNameSize];
    int valence;
    double exactMass;
    int min;
    int max;  // negative: derive from the measured mass when a search runs
    ElementNode* next;
    bool filled;  // false only for the blank first node of a fresh list
};

using List = ElementNode*;
using Position = ElementNode*;

// The program's element list and its cursor (the last node).
extern List L;
extern Position Pos;

// The operations that add a node (MakeEmpty, Insert) throw std::bad_alloc when it
// cannot be allocated, and then leave the list as it was.
List MakeEmpty(List list);
void DeleteList(List list);
Position Header(List list);
Position Advance(Position p);
ElementNode* Retrieve(Position p);
bool IsLast(Position p, List list);
Position Find(std::string_view name, List list);
Position FindPrevious(std::string_view name, List list);
// Removes the first element named `name`; leaves the list's last node in `Pos`
// when `list` is the program's list `L`.
void Delete(std::string_view name, List list);
void InsertFirst(std::string_view name, int valence, double exactMass, int min, int max, List list);
void Insert(std::string_view name, int valence, double exactMass, int min, int max, List list, Position p);

namespace search {

// The last node of the chain.
Position LastNode(List list);
// True when the first node holds no element yet.
bool IsBlankFirstNode(List list);
// Number of elements held (the blank first node does not count).
std::size_t ElementCount(List list);

}  // namespace search
