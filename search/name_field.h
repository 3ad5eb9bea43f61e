// Fixed-size name fields of the element records. A name that does not fit is cut
// to the field, never written past it, and never in the middle of a UTF-8
// character, so a cut name still reads as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace search {

// The longest prefix of `name` of at most `capacity - 1` bytes (room for the
// terminator) that ends on a character boundary.
std::string FitNameField(std::string_view name, std::size_t capacity);

// Copies `name`, cut as above, into a terminated field of `capacity` bytes.
void CopyIntoNameField(char* field, std::size_t capacity, std::string_view name);

}  // namespace search
