/*
 * Parses a subkey name's leading decimal into a host version, with a special case for the
 * two-character names "X4" to "X9".
 */
#include "key_version.h"

namespace dirwarden {

double versionFromKeyName(const std::string& name) {
    // Example: "X6" gives 10 + 6 = 16.
    if (name.size() == 2 && name[0] == 'X' && name[1] >= '4' && name[1] <= '9')
        return 10 + (name[1] - '0');
    double value = 0;
    std::size_t i = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) value = value * 10 + (name[i] - '0');
    // Example: "12.5b" gives 12 + 0.5 = 12.5. A name starting with the point, such as ".5", gives
    // 0.5.
    if (i < name.size() && name[i] == '.') {
        double scale = 0.1;
        for (++i; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i, scale /= 10)
            value += (name[i] - '0') * scale;
    }
    return value;
}

}  // namespace dirwarden
