#pragma once
// The dialog's services for tests, whatever the face: each picker answers
// with a prepared answer (nothing: the user cancels), and every question and
// message is recorded with the window it was owned by.

#include "ui/dialog_services.hpp"

#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

class ScriptedServices final : public ui::DialogServices {
public:
    std::optional<std::string> GetOpenFileName(void* owner, const std::string& folder,
                                               std::span<const ui::FileFilter> filters) override
    {
        ++filePickers;
        owners.push_back(owner);
        fileFolderAsked = folder;
        // Kept as copies: a label need only live as long as the call.
        filtersAsked.clear();
        for (const ui::FileFilter& filter : filters)
            filtersAsked.emplace_back(filter.label, filter.pattern);
        return fileAnswer;
    }
    std::optional<std::string> GetFolder(void* owner, const std::string& folder) override
    {
        ++folderPickers;
        owners.push_back(owner);
        folderAsked = folder;
        return folderAnswer;
    }
    void ShowMessage(void* owner, std::string_view text) override
    {
        owners.push_back(owner);
        messages.emplace_back(text);
    }

    // Whether every picker and message box so far belonged to `window`.
    bool AllOwnedBy(const void* window) const
    {
        for (const void* owner : owners) {
            if (owner != window)
                return false;
        }
        return true;
    }

    std::optional<std::string> fileAnswer;
    std::optional<std::string> folderAnswer;
    int filePickers = 0;
    int folderPickers = 0;
    std::string fileFolderAsked;
    std::vector<std::pair<std::string, std::string>> filtersAsked; // label and patterns
    std::string folderAsked;
    std::vector<std::string> messages; // UTF-8, in the order shown
    std::vector<void*> owners;         // of every picker and message box, in order
};

} // namespace korvane::test
