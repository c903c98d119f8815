// Reads an extended dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items) field by field,
// so that tests can compare every value windres wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A name-or-ordinal field: 0xFFFF and a number, or a text (empty for 0x0000, "none").
struct NameOrOrdinal {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::wstring text;
};

struct DialogItem {
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    int32_t id = 0;
    NameOrOrdinal windowClass;
    NameOrOrdinal title;
    uint16_t extraCount = 0;
};

struct DialogTemplate {
    uint16_t version = 0;
    uint16_t signature = 0;
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    uint16_t itemCount = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::wstring title;
    // Present only with DS_SETFONT.
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    std::wstring typeface;
    std::vector<DialogItem> items;
};

// nullopt when the bytes end before the template does, or hold more than alignment after it.
std::optional<DialogTemplate> ParseDialogTemplate(const std::vector<uint8_t>& bytes);
