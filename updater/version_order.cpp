/*
 * Splits each version at its dots and compares part by part: first the leading digits as a number
 * without converting them, then any remaining text byte by byte. A side that runs out of parts
 * yields empty parts, which compare as zero.
 */
#include "version_order.h"

#include <cctype>

namespace vel::updater {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// For "2.11" this yields "2" and then "11"; taking the last part leaves rest empty.
std::string_view nextPart(std::string_view& rest) {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    return part;
}

int sign(int value) { return (value > 0) - (value < 0); }

int compareNumbers(std::string_view a, std::string_view b) {
    while (!a.empty() && a.front() == '0') a.remove_prefix(1);
    while (!b.empty() && b.front() == '0') b.remove_prefix(1);
    // With leading zeros removed, the longer digit string is the larger number: "0100" against
    // "99" compares "100" with "99" and finds it greater.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return sign(a.compare(b));
}

int compareParts(std::string_view a, std::string_view b) {
    std::size_t aDigits = 0, bDigits = 0;
    while (aDigits < a.size() && isDigit(a[aDigits])) ++aDigits;
    while (bDigits < b.size() && isDigit(b[bDigits])) ++bDigits;
    if (const int byNumber = compareNumbers(a.substr(0, aDigits), b.substr(0, bDigits))) return byNumber;
    // Example: "12a" against "12b" ties on 12, then "a" precedes "b"; "12" against "12a" compares
    // "" with "a", so 2.12 is older than 2.12a.
    return sign(a.substr(aDigits).compare(b.substr(bDigits)));
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
    while (!a.empty() || !b.empty()) {
        if (const int order = compareParts(nextPart(a), nextPart(b))) return order;
    }
    return 0;
}

}  // namespace vel::updater
