/*
 * Parses a DLGTEMPLATEEX byte buffer into DialogTemplate. TemplateReader keeps a cursor and an ok
 * flag, and reads little-endian fields one after another. ParseDialogTemplate reads the header in
 * layout order, reads the font block only when DS_SETFONT is set, then reads itemCount items, each
 * aligned to 4 bytes from the start. Any overrun, or 4 or more bytes left over, gives nullopt.
 */
#include "dialog_template.h"

#include <windows.h>

namespace {

// Reads fields in order; once a read would pass the end, every later read fails too.
class TemplateReader {
public:
    explicit TemplateReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_ok; }
    // Gives 0 after a failure, so the final check cannot pass on a failed read.
    size_t Remaining() const { return m_ok ? m_bytes.size() - m_pos : 0; }

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int32_t I32() { return static_cast<int32_t>(U32()); }

    // Reads UTF-16 code units up to and including the zero terminator; the terminator is not
    // stored. An overrun ends the loop.
    std::wstring Text() {
        std::wstring text;
        for (uint16_t c = U16(); m_ok && c != 0; c = U16())
            text.push_back(static_cast<wchar_t>(c));
        return text;
    }

    NameOrOrdinal NameOrNumber() {
        NameOrOrdinal field;
        uint16_t first = U16();
        // 0xFFFF means an ordinal follows, and 0 means none. Any other unit is the first character
        // of a text.
        if (first == 0xFFFF) {
            field.isOrdinal = true;
            field.ordinal = U16();
        } else if (first != 0) {
            field.text.push_back(static_cast<wchar_t>(first));
            field.text += Text();
        }
        return field;
    }

    // Items start on 32-bit boundaries from the start of the template.
    void AlignTo32Bits() {
        // For example, m_pos 30 gives 30 % 4 = 2, so 2 bytes are taken to reach 32. Running out of
        // padding fails the reader.
        if (m_pos % 4 != 0)
            Take(4 - m_pos % 4);
    }

    void Skip(size_t count) {
        // Written as count > size - pos so that pos + count cannot overflow; m_pos never passes
        // the size.
        if (!m_ok || count > m_bytes.size() - m_pos)
            m_ok = false;
        else
            m_pos += count;
    }

private:
    uint64_t Take(size_t count) {
        if (!m_ok || count > m_bytes.size() - m_pos) {
            m_ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value |= static_cast<uint64_t>(m_bytes[m_pos + i]) << (8 * i);
        m_pos += count;
        return value;
    }

    const std::vector<uint8_t>& m_bytes;
    size_t m_pos = 0;
    bool m_ok = true;
};

DialogItem ReadItem(TemplateReader& reader) {
    DialogItem item;
    reader.AlignTo32Bits();
    item.helpId = reader.U32();
    item.exStyle = reader.U32();
    item.style = reader.U32();
    item.x = reader.I16();
    item.y = reader.I16();
    item.cx = reader.I16();
    item.cy = reader.I16();
    item.id = reader.I32();
    item.windowClass = reader.NameOrNumber();
    item.title = reader.NameOrNumber();
    item.extraCount = reader.U16();
    // Skips extraCount bytes of creation data without reading them.
    reader.Skip(item.extraCount);
    return item;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const std::vector<uint8_t>& bytes) {
    TemplateReader reader(bytes);
    DialogTemplate dialog;
    dialog.version = reader.U16();
    dialog.signature = reader.U16();
    dialog.helpId = reader.U32();
    dialog.exStyle = reader.U32();
    dialog.style = reader.U32();
    dialog.itemCount = reader.U16();
    dialog.x = reader.I16();
    dialog.y = reader.I16();
    dialog.cx = reader.I16();
    dialog.cy = reader.I16();
    dialog.menu = reader.NameOrNumber();
    dialog.windowClass = reader.NameOrNumber();
    dialog.title = reader.Text();
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = reader.U16();
        dialog.weight = reader.U16();
        dialog.italic = reader.U8();
        dialog.charset = reader.U8();
        dialog.typeface = reader.Text();
    }
    // Stops adding items once a read has failed.
    for (uint16_t i = 0; i < dialog.itemCount && reader.Ok(); ++i)
        dialog.items.push_back(ReadItem(reader));
    // Up to 3 trailing bytes pass as padding. For example, 2 bytes left is accepted and 4 is
    // rejected.
    if (!reader.Ok() || reader.Remaining() >= 4)
        return std::nullopt;
    return dialog;
}
