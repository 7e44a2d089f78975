// A small, strict reader of the XML an appcast is written in: enough of XML
// to walk elements, attributes, text, comments, CDATA and processing
// instructions; refusing the rest.
#include "appcast.h"

#include <cctype>
#include <cstdint>
#include <vector>

#include "version_order.h"

namespace vel::updater {

namespace {

// Bounds element and attribute names; readName fails on a longer one.
constexpr std::size_t kMaxNameBytes = 128;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }
bool isNameChar(char c) {
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// Drops any namespace prefix: "sparkle:version" gives "version", and rfind means the last colon
// wins.
std::string_view localName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Encodes one code point as UTF-8 in one to four bytes; for example 0xE9 is below 0x800 and
// becomes the two bytes 0xC3 0xA9.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// A version we are willing to show and compare: a digit first, then
// letters, digits, dots, dashes and underscores.
bool plausibleVersion(const std::string& version) {
    // kMaxVersionBytes also bounds what compareVersions is later given.
    if (version.empty() || version.size() > kMaxVersionBytes) return false;
    if (!std::isdigit(static_cast<unsigned char>(version[0]))) return false;
    for (char c : version)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

// A text field of an item; one that grew past the bound is dropped whole.
struct Field {
    std::string text;
    bool tooLong = false;
    void append(std::string_view more) {
        if (tooLong) return;
        // Once the bound is crossed the field stays empty for good, even if later pieces would be
        // short.
        if (text.size() + more.size() > kMaxFieldBytes) {
            tooLong = true;
            text.clear();
            return;
        }
        text.append(more);
    }
    // Surrounding whitespace is trimmed only when the value is read, so pieces appended across
    // CDATA and text keep their inner spacing.
    std::string value() const { return tooLong ? std::string() : trimmed(text); }
};

struct ItemFields {
    Field title, link, releaseNotes, version, enclosureUrl, enclosureVersion;
};

class AppcastReader {
public:
    explicit AppcastReader(std::string_view feed) : s_(feed) {}

    // Steps through the input until the end or the first error; only after that is the result
    // chosen: Malformed, NoRelease or the newest item.
    FeedReading read() {
        FeedReading reading;
        // The size is checked before any parsing, so an oversized feed is refused without being
        // read.
        if (s_.size() > kMaxFeedBytes) return malformed("the feed is larger than 1 MB");
        // A UTF-8 byte order mark at the very start is skipped.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        while (pos_ < s_.size() && error_.empty()) step();
        if (error_.empty() && !open_.empty()) fail("the feed ends inside <" + open_.back() + ">");
        if (error_.empty() && !rootSeen_) fail("the feed is empty");
        if (!error_.empty()) return malformed(error_);
        if (!haveNewest_) {
            reading.outcome = FeedReading::Outcome::NoRelease;
            return reading;
        }
        reading.outcome = FeedReading::Outcome::Newest;
        reading.newest = newest_;
        return reading;
    }

private:
    static FeedReading malformed(const std::string& reason) {
        FeedReading reading;
        reading.outcome = FeedReading::Outcome::Malformed;
        reading.reason = reason;
        return reading;
    }
    void fail(const std::string& reason) {
        // Keeps the first reason only, so the reported error is where reading stopped.
        if (error_.empty()) error_ = reason;
    }
    bool startsWith(std::string_view text) const { return s_.substr(pos_, text.size()) == text; }

    // Moves past `end`, or fails with `what` when it never comes.
    bool skipPast(std::string_view end, const char* what) {
        const std::size_t found = s_.find(end, pos_);
        if (found == std::string_view::npos) {
            fail(std::string("the feed ends inside ") + what);
            return false;
        }
        pos_ = found + end.size();
        return true;
    }

    void step() {
        if (s_[pos_] != '<') return text();
        if (startsWith("<?")) {
            skipPast("?>", "a processing instruction");
        } else if (startsWith("<!--")) {
            skipPast("-->", "a comment");
        } else if (startsWith("<![CDATA[")) {
            const std::size_t begin = pos_ + 9;
            // After skipPast, pos_ is just past "]]>"; for "<![CDATA[ab]]>" at 0, begin is 9, pos_
            // is 14 and the length 14 - 3 - 9 = 2 gives "ab". CDATA text is not entity-decoded.
            if (skipPast("]]>", "a CDATA section")) content(s_.substr(begin, pos_ - 3 - begin));
        } else if (startsWith("<!")) {
            // Any other "<!" construct, a DOCTYPE among them, is refused outright, so no entity
            // can be defined.
            fail("the feed declares a document type or entities, which an update feed may not");
        } else if (startsWith("</")) {
            endTag();
        } else {
            startTag();
        }
    }

    void text() {
        // With no further '<', find gives npos and the text runs to the end of the feed.
        const std::size_t end = std::min(s_.find('<', pos_), s_.size());
        const std::string_view raw = s_.substr(pos_, end - pos_);
        pos_ = end;
        std::string decoded;
        if (!decode(raw, decoded)) return;
        content(decoded);
    }

    // Text inside the document: only an item's fields keep it.
    void content(std::string_view text) {
        // Outside the root only whitespace may appear; text before <rss> or after </rss> is an
        // error.
        if (open_.empty()) {
            for (char c : text)
                if (!isSpace(c)) return fail("the feed has text outside its root element");
            return;
        }
        // Text elsewhere inside the root is read but not kept.
        if (collecting_) collecting_->append(text);
    }

    bool decode(std::string_view raw, std::string& out) {
        out.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t semicolon = raw.find(';', i);
            // The name between '&' and ';' may be at most nine characters, so "&#x10FFFF;" still
            // fits.
            if (semicolon == std::string_view::npos || semicolon - i > 10) {
                fail("the feed has a stray '&'");
                return false;
            }
            const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
            i = semicolon;
            if (name == "lt") out += '<';
            else if (name == "gt") out += '>';
            else if (name == "amp") out += '&';
            else if (name == "quot") out += '"';
            else if (name == "apos") out += '\'';
            else if (!characterReference(name, out)) {
                fail("the feed refers to an entity no update feed may use");
                return false;
            }
        }
        return true;
    }

    static bool characterReference(std::string_view name, std::string& out) {
        // Only "#" followed by digits, or "#x" followed by hex digits, is accepted; "#X41" fails
        // because 'X' is read as a decimal digit.
        if (name.size() < 2 || name[0] != '#') return false;
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        std::uint32_t code = 0;
        for (char c : digits) {
            int digit;
            // std::tolower maps 'A' to 'F' onto 'a' to 'f', so "#x4F" gives 0x4F.
            if (std::isdigit(static_cast<unsigned char>(c))) digit = c - '0';
            else if (hex && std::isxdigit(static_cast<unsigned char>(c))) digit = std::tolower(c) - 'a' + 10;
            else return false;
            code = code * (hex ? 16 : 10) + std::uint32_t(digit);
            // Checking after each digit keeps code at most 0x10FFFF before the next multiply, so
            // the uint32_t cannot overflow.
            if (code > 0x10FFFF) return false;
        }
        // NUL and the surrogate range are refused; these are not characters XML allows.
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return false;
        appendUtf8(out, code);
        return true;
    }

    bool readName(std::string& name) {
        const std::size_t begin = pos_;
        if (pos_ >= s_.size() || !isNameStart(s_[pos_])) {
            fail("the feed has a malformed tag");
            return false;
        }
        while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
        // The length is checked after the whole name is consumed, so a long name fails rather than
        // being cut.
        if (pos_ - begin > kMaxNameBytes) {
            fail("the feed has a name too long for an update feed");
            return false;
        }
        name.assign(s_.substr(begin, pos_ - begin));
        return true;
    }

    void skipSpace() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    }

    struct Attribute {
        std::string name;
        Field value;
    };

    bool readAttributes(std::vector<Attribute>& attributes, bool& selfClosing) {
        for (;;) {
            const std::size_t before = pos_;
            skipSpace();
            if (pos_ >= s_.size()) {
                fail("the feed ends inside a tag");
                return false;
            }
            if (startsWith("/>")) {
                pos_ += 2;
                selfClosing = true;
                return true;
            }
            if (s_[pos_] == '>') {
                ++pos_;
                return true;
            }
            // No whitespace since the last attribute or tag name means junk: for a="1"b="2", b
            // starts right after the quote and fails here.
            if (pos_ == before) {
                fail("the feed has a malformed tag");
                return false;
            }
            Attribute attribute;
            if (!readName(attribute.name)) return false;
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '=') {
                fail("the feed has an attribute without a value");
                return false;
            }
            ++pos_;
            skipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
                fail("the feed has an attribute without quotes");
                return false;
            }
            const char quote = s_[pos_++];
            const std::size_t end = s_.find(quote, pos_);
            if (end == std::string_view::npos) {
                fail("the feed ends inside an attribute");
                return false;
            }
            const std::string_view raw = s_.substr(pos_, end - pos_);
            pos_ = end + 1;
            // A raw '<' is refused; an escaped "&lt;" is still decoded below.
            if (raw.find('<') != std::string_view::npos) {
                fail("the feed has a '<' inside an attribute");
                return false;
            }
            std::string decoded;
            if (!decode(raw, decoded)) return false;
            attribute.value.append(decoded);
            // Attributes past the sixteenth are checked and decoded but not kept.
            if (attributes.size() < 16) attributes.push_back(std::move(attribute));
        }
    }

    void startTag() {
        ++pos_;
        std::string name;
        if (!readName(name)) return;
        std::vector<Attribute> attributes;
        bool selfClosing = false;
        if (!readAttributes(attributes, selfClosing)) return;
        if (open_.empty()) {
            if (rootSeen_) return fail("the feed has more than one root element");
            // The root may carry a prefix, but its local name must be rss.
            if (localName(name) != "rss") return fail("this is not an update feed (its root is <" + name + ">)");
            rootSeen_ = true;
        }
        // Refused before the element is pushed, so open_ never grows past kMaxNesting.
        if (int(open_.size()) >= kMaxNesting) return fail("the feed nests its elements too deeply");
        opened(name, attributes);
        if (selfClosing) {
            // A self-closing element is never pushed; closed() runs as if its end tag had come.
            closed();
        } else {
            open_.push_back(name);
        }
    }

    void endTag() {
        pos_ += 2;
        std::string name;
        if (!readName(name)) return;
        skipSpace();
        if (pos_ >= s_.size() || s_[pos_] != '>') return fail("the feed has a malformed end tag");
        ++pos_;
        // An end tag must match the innermost open element, so mismatched or stray end tags fail.
        if (open_.empty() || open_.back() != name) return fail("the feed closes <" + name + "> where it is not open");
        open_.pop_back();
        closed();
    }

    // An element begins at depth open_.size().
    void opened(const std::string& name, const std::vector<Attribute>& attributes) {
        const std::string_view local = localName(name);
        collecting_ = nullptr;
        if (itemDepth_ < 0) {
            if (local == "item") {
                // The item's depth is open_.size() before the push; its end is found when open_
                // shrinks back to that size.
                itemDepth_ = int(open_.size());
                item_ = ItemFields{};
            }
            return;
        }
        // Only direct children of the item are read; deeper elements, nested items included, add
        // nothing.
        if (int(open_.size()) != itemDepth_ + 1) return;
        if (local == "title") collecting_ = &item_.title;
        else if (local == "link") collecting_ = &item_.link;
        else if (local == "releaseNotesLink") collecting_ = &item_.releaseNotes;
        else if (local == "version") collecting_ = &item_.version;
        else if (local == "enclosure") {
            for (const Attribute& attribute : attributes) {
                const std::string_view attributeName = localName(attribute.name);
                // A later enclosure in the same item overwrites the values of an earlier one.
                if (attributeName == "url") item_.enclosureUrl = attribute.value;
                else if (attributeName == "version") item_.enclosureVersion = attribute.value;
            }
        }
    }

    // An element ended; open_ no longer holds it.
    void closed() {
        // Ending any element stops collection, so text after a child inside <title> is not kept.
        collecting_ = nullptr;
        // For a self-closing <item/> this runs at once, and the empty item is dropped by
        // finishItem.
        if (itemDepth_ >= 0 && int(open_.size()) == itemDepth_) {
            itemDepth_ = -1;
            finishItem();
        }
    }

    void finishItem() {
        Release release;
        release.version = item_.enclosureVersion.value();
        // The enclosure's version attribute wins over a <version> element.
        if (release.version.empty()) release.version = item_.version.value();
        // Items without a usable version are skipped and never count as a release.
        if (!plausibleVersion(release.version)) return;
        release.title = item_.title.value();
        release.releaseNotesUrl = item_.releaseNotes.value();
        release.downloadUrl = item_.link.value();
        // The <link> element wins over the enclosure's url for the download address.
        if (release.downloadUrl.empty()) release.downloadUrl = item_.enclosureUrl.value();
        // Only a strictly newer version replaces the kept one: items 2.11 then 2.12 keep 2.12, and
        // on a tie the first item stays.
        if (!haveNewest_ || compareVersions(release.version, newest_.version) > 0) {
            newest_ = std::move(release);
            haveNewest_ = true;
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::string error_;
    std::vector<std::string> open_;
    bool rootSeen_ = false;
    int itemDepth_ = -1;  // the depth of the open <item>, -1 outside one
    ItemFields item_;
    Field* collecting_ = nullptr;
    Release newest_;
    bool haveNewest_ = false;
};

}  // namespace

// Each call builds a fresh reader, so no parsing state is shared between feeds.
FeedReading readAppcast(std::string_view feed) { return AppcastReader(feed).read(); }

}  // namespace vel::updater
