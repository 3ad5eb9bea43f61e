#include "search/name_field.h"

#include <cstring>

namespace search {

std::string FitNameField(std::string_view name, std::size_t capacity) {
    if (capacity == 0) return {};
    std::size_t length = std::min(name.size(), capacity - 1);
    if (length < name.size()) {
        // Step back over continuation bytes (10xxxxxx) so the cut falls before the
        // first byte of a character.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    }
    return std::string(name.substr(0, length));
}

void CopyIntoNameField(char* field, std::size_t capacity, std::string_view name) {
    if (capacity == 0) return;
    const std::string fitted = FitNameField(name, capacity);
    std::memcpy(field, fitted.data(), fitted.size());
    field[fitted.size()] = '\0';
}

}  // namespace search
