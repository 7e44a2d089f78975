/*
 * Builds a PE image in memory around one resource section. buildSection first groups adjacent
 * ResourceSpecs into a type, name and language tree. It then places the directories in that order,
 * followed by 16-byte data entries, then name strings, then the data, patching offsets as each
 * part lands. buildImage writes an MZ stub pointing at a PE header, a COFF header, an optional
 * header whose resource slot points at the section, and one section header. It places the section
 * at file offset 0x200 and RVA 0x1000. Each returned byte lies in one vector; only the data
 * pointers borrowed from the caller's specs live briefly.
 */
#include "pe_image_builder.h"

namespace testpe {

// Low byte first; put32 builds on it, so every value here is written little-endian.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
// Overwrites four bytes already present; at + 4 must not exceed out.size(), since nothing grows
// the vector here.
void put32At(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

namespace {

// data points at the caller's ResourceSpec vector, so a LangNode is valid only while
// buildSection's argument lives.
struct LangNode { std::uint16_t language; const std::vector<std::uint8_t>* data; };
struct NameNode { pe::ResourceKey key; std::vector<LangNode> languages; };
struct TypeNode { pe::ResourceKey key; std::vector<NameNode> names; };

constexpr std::uint32_t kSectionRva = 0x1000;
constexpr std::uint32_t kSectionFileOffset = 0x200;

// Returns the section body; every offset inside it is relative to the section start, except the
// data RVAs, which add kSectionRva.
std::vector<std::uint8_t> buildSection(const std::vector<ResourceSpec>& resources) {
    std::vector<TypeNode> types;
    for (const ResourceSpec& r : resources) {
        // Only the last node is compared, so a type (or name) that reappears after another one
        // becomes a second, separate node rather than being merged.
        if (types.empty() || !(types.back().key == r.type)) types.push_back({r.type, {}});
        auto& names = types.back().names;
        if (names.empty() || !(names.back().key == r.name)) names.push_back({r.name, {}});
        names.back().languages.push_back({r.language, &r.data});
    }
    // Offsets: directories, then data entries, then names, then data.
    auto dirSize = [](std::size_t n) { return 16 + 8 * n; };
    // With the sample resources (two types; PIPL with three names, type 6 with one name in two
    // languages), the root takes 32 bytes. The type directories sit at 32 (40 bytes) and 72 (24
    // bytes). The language directories sit at 96, 120, 144 and 168, which leaves next at 200.
    std::uint32_t next = static_cast<std::uint32_t>(dirSize(types.size()));
    std::vector<std::uint32_t> typeDir;
    std::vector<std::vector<std::uint32_t>> langDir(types.size());
    for (const TypeNode& t : types) {
        typeDir.push_back(next);
        next += static_cast<std::uint32_t>(dirSize(t.names.size()));
    }
    for (std::size_t i = 0; i < types.size(); ++i)
        for (const NameNode& n : types[i].names) {
            langDir[i].push_back(next);
            next += static_cast<std::uint32_t>(dirSize(n.languages.size()));
        }
    // Zero-filled, so every header field not written below (flags, time, version) reads as zero.
    std::vector<std::uint8_t> out(next, 0);
    // A numbered key stores its id directly; a named key gets 0 here and is recorded in
    // namePatches, because its string's offset is known only after the data entries are placed.
    auto nameOffset = [&](const pe::ResourceKey& k) -> std::uint32_t {
        if (!k.isName) return k.id;
        return 0;  // patched below
    };
    struct NamePatch { std::size_t at; std::u16string text; };
    std::vector<NamePatch> namePatches;
    // Bytes 12 to 15 are cleared first, then the whole count goes little-endian into bytes 14 and
    // 15, leaving bytes 12 and 13 at zero.
    auto writeDir = [&](std::size_t at, std::size_t count) {
        // named entries are counted together with numbered ones: the reader
        // keeps directory order, and the header split does not change it
        put32At(out, at + 12, 0);
        out[at + 14] = static_cast<std::uint8_t>(count);
        out[at + 15] = static_cast<std::uint8_t>(count >> 8);
    };
    // An entry is two words: the key (id or name offset) and the target, which is a subdirectory
    // offset or a data-entry offset.
    auto writeEntry = [&](std::size_t at, const pe::ResourceKey& k, std::uint32_t target) {
        put32At(out, at, nameOffset(k));
        if (k.isName) namePatches.push_back({at, k.name});
        put32At(out, at + 4, target);
    };
    writeDir(0, types.size());
    std::vector<std::pair<std::size_t, const std::vector<std::uint8_t>*>> leafEntries;
    for (std::size_t i = 0; i < types.size(); ++i) {
        // The high bit marks the target as a subdirectory rather than a data entry.
        writeEntry(16 + 8 * i, types[i].key, 0x80000000u | typeDir[i]);
        writeDir(typeDir[i], types[i].names.size());
        for (std::size_t j = 0; j < types[i].names.size(); ++j) {
            const NameNode& n = types[i].names[j];
            writeEntry(typeDir[i] + 16 + 8 * j, n.key, 0x80000000u | langDir[i][j]);
            writeDir(langDir[i][j], n.languages.size());
            for (std::size_t k = 0; k < n.languages.size(); ++k)
                leafEntries.push_back({langDir[i][j] + 16 + 8 * k, n.languages[k].data});
            // A leaf's first word is the language id.
            for (std::size_t k = 0; k < n.languages.size(); ++k)
                put32At(out, langDir[i][j] + 16 + 8 * k, n.languages[k].language);
        }
    }
    // data entries
    std::vector<std::size_t> dataEntryAt;
    // Each data entry is appended as 16 zero bytes right after the directories, and the leaf's
    // second word points at it.
    for (auto& [entryAt, data] : leafEntries) {
        put32At(out, entryAt + 4, static_cast<std::uint32_t>(out.size()));
        dataEntryAt.push_back(out.size());
        out.resize(out.size() + 16, 0);
    }
    // Names go after the data entries, each as a 16-bit length and that many UTF-16 units with no
    // terminator; the high bit in the entry's first word marks a name.
    for (NamePatch& p : namePatches) {
        put32At(out, p.at, 0x80000000u | static_cast<std::uint32_t>(out.size()));
        put16(out, static_cast<std::uint16_t>(p.text.size()));
        for (char16_t c : p.text) put16(out, static_cast<std::uint16_t>(c));
    }
    // Each payload starts on a 4-byte boundary. The data entry's first word is an RVA (section RVA
    // plus offset), unlike the directory offsets. Its second word is the payload size.
    for (std::size_t i = 0; i < leafEntries.size(); ++i) {
        while (out.size() % 4) out.push_back(0);
        put32At(out, dataEntryAt[i], kSectionRva + static_cast<std::uint32_t>(out.size()));
        put32At(out, dataEntryAt[i] + 4, static_cast<std::uint32_t>(leafEntries[i].second->size()));
        out.insert(out.end(), leafEntries[i].second->begin(), leafEntries[i].second->end());
    }
    while (out.size() % 0x200) out.push_back(0);
    return out;
}

}  // namespace

// The header area is exactly kSectionFileOffset bytes. At most 0x40 + 4 + 20 + 240 + 40 = 368
// bytes of headers are written, so they always fit before the section.
BuiltImage buildImage(const std::vector<ResourceSpec>& resources, bool pe32plus) {
    const std::vector<std::uint8_t> section = buildSection(resources);
    std::vector<std::uint8_t> img(kSectionFileOffset, 0);
    img[0] = 'M';
    img[1] = 'Z';
    // The word at 0x3C tells readers where the PE signature is.
    put32At(img, 0x3C, 0x40);
    std::size_t at = 0x40;
    img[at] = 'P';
    img[at + 1] = 'E';
    const std::size_t coff = at + 4;
    // The optional header is 224 bytes for PE32 and 240 for PE32+, and the section header follows
    // it directly.
    const std::uint16_t optionalSize = pe32plus ? 240 : 224;
    img[coff] = pe32plus ? 0x64 : 0x4C;  // machine
    img[coff + 1] = pe32plus ? 0x86 : 0x01;
    img[coff + 2] = 1;  // one section
    img[coff + 16] = static_cast<std::uint8_t>(optionalSize);
    const std::size_t optional = coff + 20;
    img[optional] = 0x0B;
    // The optional header's magic; only its second byte differs between the two formats.
    img[optional + 1] = pe32plus ? 0x02 : 0x01;
    // The directory count sits 92 or 108 bytes into the optional header, and 16 eight-byte
    // directories follow it; +4+16 is the third one, the resources.
    const std::size_t countAt = optional + (pe32plus ? 108 : 92);
    put32At(img, countAt, 16);
    // With no resources the resource slot stays zero while the section is still written, so
    // readers must treat an RVA of 0 as no resources.
    put32At(img, countAt + 4 + 16, resources.empty() ? 0 : kSectionRva);  // resource directory
    put32At(img, countAt + 4 + 20, static_cast<std::uint32_t>(section.size()));
    const std::size_t sectionHeader = optional + optionalSize;
    const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    for (int i = 0; i < 8; ++i) img[sectionHeader + i] = static_cast<std::uint8_t>(name[i]);
    // Virtual size, virtual address, raw size and raw offset, in that order; the section maps
    // 0x1000 onto file offset 0x200.
    put32At(img, sectionHeader + 8, static_cast<std::uint32_t>(section.size()));
    put32At(img, sectionHeader + 12, kSectionRva);
    put32At(img, sectionHeader + 16, static_cast<std::uint32_t>(section.size()));
    put32At(img, sectionHeader + 20, kSectionFileOffset);
    img.insert(img.end(), section.begin(), section.end());
    // The resource root is the first thing in the section, so its file offset is the section's.
    return {std::move(img), kSectionFileOffset};
}

}  // namespace testpe
