// The text expander: placeholders and character references.
#include "expand_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "plugin_globals.h"

namespace vel {

namespace {

// One byte of the buffer is kept for the terminator.
constexpr std::size_t kCapacity = kExpandedTextSize - 1;

// Collects output up to the capacity; input is consumed in any case.
class Output {
public:
    explicit Output(char* buffer) : buffer_(buffer) {}
    // Characters past the capacity are dropped silently, so long text is truncated rather than
    // overflowing.
    void put(char c) {
        if (length_ < kCapacity) buffer_[length_++] = c;
    }
    void put(const char* text) {
        while (*text) put(*text++);
    }
    // A text of a fixed-size field that need not be terminated.
    void put(const char* text, std::size_t fieldSize) {
        for (std::size_t i = 0; i < fieldSize && text[i]; ++i) put(text[i]);
    }
    void putNumber(long long value) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%lld", value);
        put(digits);
    }
    // The length never exceeds kCapacity, so the terminator always stays inside the buffer.
    void finish() { buffer_[length_] = 0; }

private:
    char* buffer_;
    std::size_t length_ = 0;
};

int currentYear() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // If the local time cannot be converted, 1970 is used.
    return local ? local->tm_year + 1900 : 1970;
}

// Emits the placeholder's value; false when the letter names none.
bool expandPlaceholder(char letter, Output& out) {
    // A letter's position in this string is the text index; for example, 'F' sits at position 3
    // and yields texts[3].
    static const char kTextLetters[] = "ACTFcDOUV";  // texts 0-8 in this order
    if (const char* at = std::strchr(kTextLetters, letter)) {
        out.put(gContext.texts[at - kTextLetters]);
        return true;
    }
    switch (letter) {
    case 'f': out.put(gContext.texts[kTextEffectF]); return true;
    case 'M': out.put(gContext.texts[kTextImageMode]); return true;
    case 'H': out.put(gContext.texts[kTextEffectH]); return true;
    // The block comes back from the host as it kept it; its text need not
    // be terminated inside the field.
    case 'a': out.put(gParams ? gParams->texts[9] : "", kTextSize); return true;
    // The result points into stripEllipsis's static buffer and is copied out at once.
    case 't': out.put(stripEllipsis(gContext.texts[kTextTitle])); return true;
    case 'Y': out.putNumber(currentYear()); return true;
    case 'h': out.putNumber(gContext.imageHeight); return true;
    case 'w': out.putNumber(gContext.imageWidth); return true;
    case 'm': out.putNumber(gContext.imageMode); return true;
    case 'z': out.putNumber(gContext.zoom); return true;
    default: return false;
    }
}

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "&#65;" or "&#x41;" at `text`; returns the characters consumed, 0 when the
// reference is not accepted.
std::size_t expandNumericReference(const char* text, Output& out) {
    // Index 2 skips the "&#" that the caller has already matched.
    std::size_t at = 2;
    const bool hex = text[at] == 'x' || text[at] == 'X';
    if (hex) ++at;
    const int base = hex ? 16 : 10;
    const std::size_t firstDigit = at;
    int value = 0;
    for (int digit; (digit = digitValue(text[at], hex)) >= 0; ++at) {
        // The digits stop before the value would pass 255, and a ';' must follow. For example,
        // "&#300;" reaches 30, stops at the last '0', finds no ';' and is rejected.
        if (value * base + digit > 255) break;
        value = value * base + digit;
    }
    if (at == firstDigit || text[at] != ';') return 0;
    // Values 127 and 129 are both emitted as 129; every other value is emitted as that byte.
    out.put(char(value == 127 || value == 129 ? 129 : value));
    // The count includes the closing ';'.
    return at + 1;
}

std::size_t expandNamedReference(const char* text, Output& out) {
    std::size_t count = 0;
    const CharacterName* names = characterNames(count);
    // The first table name that is a prefix of the text wins, so the table's order decides between
    // overlapping names.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = std::strlen(names[i].name);
        if (std::strncmp(text, names[i].name, length) == 0) {
            out.put(names[i].replacement);
            return length;
        }
    }
    return 0;
}

}  // namespace

const char* expandText(const char* text) {
    // The result lives in a static buffer, so each call overwrites the text returned by the one
    // before.
    static char buffer[kExpandedTextSize];
    Output out(buffer);
    const char* p = text ? text : "";
    while (*p) {
        if (p[0] == '!') {
            // "!!" yields one literal '!'.
            if (p[1] == '!') {
                out.put('!');
                p += 2;
                continue;
            }
            if (std::isalpha(static_cast<unsigned char>(p[1])) && expandPlaceholder(p[1], out)) {
                p += 2;
                continue;
            }
            // A '!' before a non-letter or an unknown letter is kept, and the next character is
            // read normally.
            out.put('!');
            ++p;
            continue;
        }
        if (p[0] == '&') {
            std::size_t used = 0;
            if (p[1] == '#')
                used = expandNumericReference(p, out);
            else if (p[1] == '&') {
                out.put('&');
                used = 2;
            } else
                used = expandNamedReference(p, out);
            // A reference that is not accepted emits only its '&', and scanning resumes right
            // after it.
            if (used == 0) {
                out.put('&');
                used = 1;
            }
            p += used;
            continue;
        }
        out.put(*p++);
    }
    out.finish();
    return buffer;
}

const char* stripEllipsis(const char* text) {
    static char buffer[kStrippedTextSize];
    const char* source = text ? text : "";
    std::size_t length = std::strlen(source);
    // Only a text of at least 3 characters is checked, so "..." alone becomes empty; the result is
    // then cut to fit the buffer.
    if (length > 2 && std::strcmp(source + length - 3, "...") == 0) length -= 3;
    if (length > kStrippedTextSize - 1) length = kStrippedTextSize - 1;
    std::memcpy(buffer, source, length);
    buffer[length] = 0;
    return buffer;
}

}  // namespace vel
