// The ELF reader of the package-information window: a file format, read the same on every
// system (the tests read ELF files on Windows too).
#include "platform/loaded_modules.h"

#include <QFile>

#include <cstring>
#include <optional>

namespace mirax {

namespace {

// The few values of the ELF format read here, as <elf.h> names them (a header Windows has not).
constexpr const char *ELFMAG = "\177ELF";
constexpr int SELFMAG = 4;
constexpr int EI_NIDENT = 16;
constexpr int EI_CLASS = 4;
constexpr int EI_DATA = 5;
constexpr unsigned char ELFCLASS32 = 1;
constexpr unsigned char ELFCLASS64 = 2;
constexpr unsigned char ELFDATA2MSB = 2;
constexpr quint64 PT_LOAD = 1;
constexpr quint64 PT_DYNAMIC = 2;
constexpr quint64 DT_NULL = 0;
constexpr quint64 DT_NEEDED = 1;
constexpr quint64 DT_STRTAB = 5;
constexpr quint64 DT_SONAME = 14;

// A view of the mapped file with bounds-checked, byte-order-aware reads.
class ElfView
{
public:
    ElfView(const uchar *data, qint64 size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool init()
    {
        // Rejects anything shorter than the identity bytes or without the magic, before the class
        // and data bytes at offsets 4 and 5 are read.
        if (m_size < EI_NIDENT || std::memcmp(m_data, ELFMAG, SELFMAG) != 0)
            return false;
        m_is64 = m_data[EI_CLASS] == ELFCLASS64;
        // Class bytes other than 1 or 2 are rejected; a data byte other than 2 is read as
        // little-endian.
        if (!m_is64 && m_data[EI_CLASS] != ELFCLASS32)
            return false;
        m_msb = m_data[EI_DATA] == ELFDATA2MSB;
        return true;
    }
    bool is64() const { return m_is64; }

    bool ok(quint64 offset, quint64 length) const
    {
        // Written as a subtraction so that offset plus length cannot overflow; an offset equal to
        // the size passes only with length 0.
        return offset <= quint64(m_size) && length <= quint64(m_size) - offset;
    }
    quint64 u(quint64 offset, int bytes) const
    {
        // An out-of-range read yields 0 rather than failing, so a truncated header reads as zero
        // fields (phnum 0 gives no segments).
        if (!ok(offset, quint64(bytes)))
            return 0;
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i) {
            // For bytes 2, byte 0 goes to shift 0 and byte 1 to shift 1 (bits 8..15) when
            // little-endian, and the other way round when big-endian.
            const int shift = m_msb ? (bytes - 1 - i) : i;
            v |= quint64(m_data[offset + quint64(i)]) << (8 * shift);
        }
        return v;
    }
    // Addresses and offsets: 8 bytes in 64-bit files, 4 in 32-bit ones.
    quint64 word(quint64 offset) const { return u(offset, m_is64 ? 8 : 4); }
    QString cString(quint64 offset) const
    {
        if (!ok(offset, 1))
            return {};
        const auto *start = reinterpret_cast<const char *>(m_data + offset);
        // The search stops at the end of the mapping; a string with no NUL before it yields an
        // empty name.
        const auto *end
            = static_cast<const char *>(std::memchr(start, 0, size_t(m_size - qint64(offset))));
        if (!end)
            return {};
        return QFile::decodeName(QByteArray(start, end - start));
    }

private:
    const uchar *m_data;
    qint64 m_size;
    bool m_is64 = true;
    bool m_msb = false;
};

struct Segment
{
    quint64 type, offset, vaddr, filesz;
};

} // namespace

ElfDynamicInfo readElfDynamic(const QString &path)
{
    ElfDynamicInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const qint64 size = file.size();
    // An empty file is not mapped and gives a result with valid false.
    const uchar *data = size > 0 ? file.map(0, size) : nullptr;
    if (!data)
        return info;
    ElfView elf(data, size);
    if (!elf.init())
        return info;

    // Program headers: the loadable segments translate addresses to file offsets, and
    // PT_DYNAMIC locates the dynamic section.
    const bool w64 = elf.is64();
    // e_phoff, e_phentsize and e_phnum sit at different offsets in the 64-bit and 32-bit ELF
    // headers.
    const quint64 phoff = elf.word(w64 ? 0x20 : 0x1C);
    const quint64 phentsize = elf.u(w64 ? 0x36 : 0x2A, 2);
    const quint64 phnum = elf.u(w64 ? 0x38 : 0x2C, 2);
    std::vector<Segment> segments;
    for (quint64 i = 0; i < phnum; ++i) {
        const quint64 p = phoff + i * phentsize;
        // A header that runs past the file ends the loop; the ones read before it are kept.
        if (!elf.ok(p, phentsize))
            break;
        Segment s;
        s.type = elf.u(p, 4);
        if (w64) {
            // In 64-bit headers p_flags follows p_type, so p_offset starts at 8; in 32-bit ones it
            // comes right after the type.
            s.offset = elf.u(p + 8, 8);
            s.vaddr = elf.u(p + 16, 8);
            s.filesz = elf.u(p + 32, 8);
        } else {
            s.offset = elf.u(p + 4, 4);
            s.vaddr = elf.u(p + 8, 4);
            s.filesz = elf.u(p + 16, 4);
        }
        segments.push_back(s);
    }
    // Valid once the ELF header is read, even with no dynamic section, as in a static executable
    // whose needed list stays empty.
    info.valid = true;

    // Dynamic entries hold virtual addresses, so the PT_LOAD segment containing one translates it.
    // Vaddr 0x1500 in a segment at vaddr 0x1000 with offset 0x800 maps to file offset 0xD00.
    const auto toOffset = [&](quint64 vaddr) -> std::optional<quint64> {
        for (const auto &s : segments)
            if (s.type == PT_LOAD && vaddr >= s.vaddr && vaddr < s.vaddr + s.filesz)
                return vaddr - s.vaddr + s.offset;
        return std::nullopt;
    };

    for (const auto &dyn : segments) {
        if (dyn.type != PT_DYNAMIC)
            continue;
        const quint64 entrySize = w64 ? 16 : 8;
        quint64 strtab = 0;
        bool haveStrtab = false;
        std::vector<quint64> needed;
        std::optional<quint64> soname;
        // Each entry is a tag word and a value word: 16 bytes in 64-bit files, 8 in 32-bit ones.
        // The segment's file offset is used directly, with no translation.
        for (quint64 e = dyn.offset; e + entrySize <= dyn.offset + dyn.filesz; e += entrySize) {
            const quint64 tag = elf.word(e);
            const quint64 val = elf.word(e + entrySize / 2);
            if (tag == DT_NULL)
                break;
            if (tag == DT_STRTAB) {
                strtab = val;
                haveStrtab = true;
            } else if (tag == DT_NEEDED) {
                // Names are string-table offsets, and DT_STRTAB may come after them, so they are
                // collected first and resolved once the table is known.
                needed.push_back(val);
            } else if (tag == DT_SONAME) {
                soname = val;
            }
        }
        // With no string table, or one that no loadable segment maps, the result stays valid with
        // no names.
        if (!haveStrtab)
            break;
        const auto strOffset = toOffset(strtab);
        if (!strOffset)
            break;
        for (quint64 n : needed)
            info.needed << elf.cString(*strOffset + n);
        if (soname)
            info.soname = elf.cString(*strOffset + *soname);
        // Only the first PT_DYNAMIC segment is read.
        break;
    }
    return info;
}

} // namespace mirax
