#pragma once
// The dialog logic without any toolkit: a fake face that keeps the controls'
// texts and ticks by id, as template 102 has them, and a fixture that offers
// what the shared checks of support/dialog_checks.hpp use, so the logic meets
// the same checks as the Qt and the Win32 faces.

#include "res/dialog_templates.hpp"
#include "support/bmp_builder.hpp"
#include "support/dialog_checks.hpp"
#include "support/scripted_services.hpp"
#include "ui/main_dialog_logic.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvane::test {

// A face of nothing but values. The logic may only ask for the texts of the
// template's edits and the ticks of its check boxes; any other id fails the
// test.
class FakeFace final : public ui::DialogFace {
public:
    std::string GetItemText(int id) const override
    {
        Expect(id, res::ControlKind::Edit);
        const auto text = texts_.find(id);
        return text == texts_.end() ? std::string() : text->second;
    }
    void SetItemText(int id, const std::string& text) override
    {
        Expect(id, res::ControlKind::Edit);
        texts_[id] = text;
    }
    bool IsItemChecked(int id) const override
    {
        Expect(id, res::ControlKind::AutoCheckBox);
        const auto tick = ticks_.find(id);
        return tick != ticks_.end() && tick->second;
    }
    void SetItemChecked(int id, bool checked) override
    {
        Expect(id, res::ControlKind::AutoCheckBox);
        ticks_[id] = checked;
    }
    int GetItemChoice(int id) const override
    {
        Expect(id, res::ControlKind::DropDownList);
        const auto choice = choices_.find(id);
        return choice == choices_.end() ? 0 : choice->second;
    }
    void SetItemChoice(int id, int choice) override
    {
        Expect(id, res::ControlKind::DropDownList);
        choices_[id] = choice;
    }
    void* OwnerWindow() const override { return const_cast<FakeFace*>(this); }
    void RedrawPreview() override
    {
        if (onRedraw)
            onRedraw();
    }

    std::function<void()> onRedraw;

private:
    static void Expect(int id, res::ControlKind kind)
    {
        for (const res::ControlTemplate& control : res::kMainDialog.controls) {
            if (control.id == id && control.kind == kind)
                return;
        }
        ADD_FAILURE() << "control " << id << " is not of the kind the logic asked for";
    }

    std::map<int, std::string> texts_;
    std::map<int, bool> ticks_;
    std::map<int, int> choices_;
};

class LogicTest : public ::testing::Test {
public: // the shared checks of support/dialog_checks.hpp use them
    LogicTest()
    {
        face.onRedraw = [this] { redraws.push_back(Redraw{Image().m_bLoaded != 0, services.messages.size()}); };
    }

    // What the user does to the controls; the buttons run what the faces run.
    void Click(int id);
    void Tick(int id, bool ticked) { face.SetItemChecked(id, ticked); }
    void Choose(int id, int item)
    {
        face.SetItemChoice(id, item);
        logic.ChangeReduction(); // what each face does when the 減色 drop-down changes
    }
    void SetItemText(int id, const std::string& text) { face.SetItemText(id, text); }
    std::string ItemText(int id) const { return face.GetItemText(id); }
    std::string WriteBmp(const std::string& name, const BmpSpec& spec) const;
    void BrowseBmp(const std::string& path);
    const ConversionRequest& Request() const { return logic.Request(); }
    const CDibImage& Image() const { return logic.Image(); }
    const void* Owner() const { return face.OwnerWindow(); }

    // Each repaint the logic asked for: whether an image was held then, and
    // how many messages had been shown before it.
    struct Redraw {
        bool imageHeld;
        std::size_t messagesBefore;
        friend bool operator==(const Redraw&, const Redraw&) = default;
    };

    ScriptedServices services;
    FakeFace face;
    ui::MainDialogLogic logic{face, services};
    TempDir dir;
    std::vector<Redraw> redraws;
};

inline void LogicTest::Click(int id)
{
    switch (id) {
    case res::kIdBrowseBmp:
        logic.BrowseBmp();
        break;
    case res::kIdBrowseFolder:
        logic.BrowseFolder();
        break;
    case res::kIdConvert:
        logic.Convert();
        break;
    default:
        face.SetItemChecked(id, !face.IsItemChecked(id)); // a check box ticks itself
        break;
    }
}

inline std::string LogicTest::WriteBmp(const std::string& name, const BmpSpec& spec) const
{
    const std::string path = dir / name;
    WriteFile(path, BuildBmp(spec));
    return path;
}

inline void LogicTest::BrowseBmp(const std::string& path)
{
    services.fileAnswer = path;
    Click(res::kIdBrowseBmp);
}

} // namespace korvane::test
