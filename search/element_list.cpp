#include "search/element_list.h"

#include <cstring>
#include <new>

#include "search/name_field.h"

List L = nullptr;
Position Pos = nullptr;

namespace {

// A node allocation that fails throws std::bad_alloc before the list is changed,
// so that the load, save or search that needed the node can say so and keep the
// element table; ending the program here would lose the user's unsaved set.
ElementNode* newNode() { return new ElementNode{}; }

void store(ElementNode* node, std::string_view name, int valence, double exactMass, int min, int max) {
    search::CopyIntoNameField(node->name, sizeof node->name, name);
    node->valence = valence;
    node->exactMass = exactMass;
    node->min = min;
    node->max = max;
    node->filled = true;
}

bool holds(const ElementNode* node, std::string_view name) {
    return std::string_view(node->name) == name;
}

// Keeps the program's cursor on the last node after a change to its list.
void repositionCursor(List list) {
    if (list == L) Pos = search::LastNode(list);
}

}  // namespace

List MakeEmpty(List list) {
    // The new node first: when it cannot be had, the old list is still whole.
    ElementNode* fresh = newNode();
    if (list != nullptr) DeleteList(list);
    return fresh;
}

void DeleteList(List list) {
    while (list != nullptr) {
        ElementNode* next = list->next;
        delete list;
        list = next;
    }
}

Position Header(List list) { return list; }
Position Advance(Position p) { return p == nullptr ? nullptr : p->next; }
ElementNode* Retrieve(Position p) { return p; }
bool IsLast(Position p, List) { return p->next == nullptr; }

Position Find(std::string_view name, List list) {
    for (Position p = list; p != nullptr; p = p->next)
        if (holds(p, name)) return p;
    return nullptr;
}

Position FindPrevious(std::string_view name, List list) {
    Position p = list;
    while (p->next != nullptr && !holds(p->next, name)) p = p->next;
    return p;
}

void Delete(std::string_view name, List list) {
    if (list == nullptr) return;
    Position previous = FindPrevious(name, list);
    if (!IsLast(previous, list)) {
        ElementNode* gone = previous->next;
        previous->next = gone->next;
        delete gone;
    } else if (list->filled && holds(list, name)) {
        // The first node gives up its element: the second element moves into it
        // (so `L` stays valid), or the node becomes blank when it was the only one.
        if (ElementNode* second = list->next) {
            store(list, second->name, second->valence, second->exactMass, second->min, second->max);
            list->next = second->next;
            delete second;
        } else {
            *list = ElementNode{};
        }
    } else {
        return;
    }
    repositionCursor(list);
}

void InsertFirst(std::string_view name, int valence, double exactMass, int min, int max, List list) {
    store(list, name, valence, exactMass, min, max);
}

void Insert(std::string_view name, int valence, double exactMass, int min, int max, List, Position p) {
    ElementNode* node = newNode();
    store(node, name, valence, exactMass, min, max);
    node->next = p->next;
    p->next = node;
}

Position search::LastNode(List list) {
    Position p = list;
    while (p != nullptr && p->next != nullptr) p = p->next;
    return p;
}

bool search::IsBlankFirstNode(List list) { return !list->filled; }

std::size_t search::ElementCount(List list) {
    std::size_t count = 0;
    for (Position p = list; p != nullptr; p = p->next) ++count;
    return search::IsBlankFirstNode(list) ? count - 1 : count;
}
