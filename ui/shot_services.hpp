#pragma once
// The services of the screenshot tools, which draw the dialog with a BMP
// picked: the file picker answers with that BMP, the folder picker is
// cancelled, and messages, which only a refused BMP brings, go to stderr.

#include "ui/dialog_services.hpp"

#include <cstdio>

namespace korvane::ui {

class ShotServices final : public DialogServices {
public:
    explicit ShotServices(std::string bmp) : bmp_(std::move(bmp)) {}
    std::optional<std::string> GetOpenFileName(void*, const std::string&, std::span<const FileFilter>) override
    {
        return bmp_;
    }
    std::optional<std::string> GetFolder(void*, const std::string&) override { return std::nullopt; }
    void ShowMessage(void*, std::string_view text) override
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        ++messages;
    }
    int messages = 0;

private:
    std::string bmp_;
};

} // namespace korvane::ui
