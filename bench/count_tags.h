#pragma once
// The floor's scan of a sheet part: every '<' found with memchr.
#include <cstddef>
#include <cstring>

namespace korbench {

inline long long countTags(const char* p, size_t size)
{
    long long tags = 0;
    const char* end = p + size;
    while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p))))) {
        ++tags;
        ++p;
    }
    return tags;
}

}  // namespace korbench
