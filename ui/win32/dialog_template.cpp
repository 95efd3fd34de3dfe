#include "ui/win32/dialog_template.hpp"

#include "ui/win32/wide_text.hpp"

namespace korvane::win32 {

namespace {

// The predefined window classes, as the format names them by number.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kComboBoxClass = 0x0085;
constexpr WORD kOrdinal = 0xFFFF; // a number follows instead of a text

struct ControlKindStyle {
    WORD windowClass;
    DWORD style;
};

ControlKindStyle StyleOf(res::ControlKind kind)
{
    switch (kind) {
    case res::ControlKind::Edit:
        return {kEditClass, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP};
    case res::ControlKind::PushButton:
        return {kButtonClass, BS_PUSHBUTTON | WS_TABSTOP};
    case res::ControlKind::DefPushButton:
        return {kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP};
    case res::ControlKind::Static:
        return {kStaticClass, SS_LEFT | WS_GROUP};
    case res::ControlKind::BlackFrame:
        return {kStaticClass, SS_BLACKFRAME};
    case res::ControlKind::AutoCheckBox:
        return {kButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP};
    case res::ControlKind::Icon:
        return {kStaticClass, SS_ICON};
    case res::ControlKind::DropDownList:
        return {kComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
    case res::ControlKind::ReadOnlyText:
        // Wrapped at the border (no ES_AUTOHSCROLL); no tab stop, as the Qt face.
        return {kEditClass, ES_LEFT | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER};
    }
    return {kStaticClass, 0};
}

class Writer {
public:
    explicit Writer(std::vector<WORD>& words) : words_(words) {}
    void Word(int value) { words_.push_back(static_cast<WORD>(value)); }
    void Dword(DWORD value)
    {
        Word(static_cast<int>(value & 0xFFFF));
        Word(static_cast<int>(value >> 16));
    }
    void Text(const char* utf8)
    {
        for (wchar_t c : WideFromUtf8(utf8))
            Word(c);
        Word(0);
    }
    void AlignToDword()
    {
        if (words_.size() % 2 != 0)
            Word(0);
    }

private:
    std::vector<WORD>& words_;
};

} // namespace

int CheckBoxMarkWidth(HDC dc, int dpi)
{
    constexpr int kMarkAt96 = 12;
    SIZE digit{};
    GetTextExtentPoint32W(dc, L"0", 1, &digit);
    return ::MulDiv(kMarkAt96, dpi, 96) + 1 + digit.cx / 2;
}

int DroppedListHeight(const res::ControlTemplate& control)
{
    // An item of the list takes a line of the font (8 units) and a little room.
    constexpr int kItemHeight = 10;
    constexpr int kBorders = 2;
    if (control.kind != res::ControlKind::DropDownList)
        return 0;
    return kItemHeight * kDroppedItems + kBorders;
}

DialogTemplateBuffer::DialogTemplateBuffer(const res::DialogTemplate& dialogTemplate, DWORD exStyle)
{
    Writer out(words_);
    // DLGTEMPLATEEX: version 1, signature 0xFFFF, help id, extended style,
    // style, control count, position, size, no menu, the dialog class, caption,
    // then the font because of DS_SETFONT.
    out.Word(1);
    out.Word(0xFFFF);
    out.Dword(0);
    out.Dword(exStyle);
    out.Dword(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    out.Word(static_cast<int>(dialogTemplate.controls.size()));
    out.Word(0);
    out.Word(0);
    out.Word(dialogTemplate.cx);
    out.Word(dialogTemplate.cy);
    out.Word(0);
    out.Word(0);
    out.Text(dialogTemplate.caption);
    out.Word(dialogTemplate.font.points);
    out.Word(FW_NORMAL);
    out.Word(SHIFTJIS_CHARSET << 8); // italic 0 in the low byte, the character set in the high one
    out.Text(dialogTemplate.font.face);

    for (const res::ControlTemplate& control : dialogTemplate.controls) {
        const ControlKindStyle kind = StyleOf(control.kind);
        // DLGITEMTEMPLATEEX: help id, extended style, style, position, size,
        // a 32-bit id, the class, the text (or the icon's number), no extra data.
        out.AlignToDword();
        out.Dword(0);
        out.Dword(0);
        out.Dword(WS_CHILD | WS_VISIBLE | kind.style);
        out.Word(control.x);
        out.Word(control.y);
        out.Word(control.cx);
        out.Word(control.cy + DroppedListHeight(control));
        out.Dword(static_cast<DWORD>(control.id)); // -1 for controls nothing refers to
        out.Word(kOrdinal);
        out.Word(kind.windowClass);
        if (control.kind == res::ControlKind::Icon) {
            out.Word(kOrdinal);
            out.Word(res::kIconId);
        } else {
            out.Text(control.text);
        }
        out.Word(0);
    }
}

} // namespace korvane::win32
