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
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane::test {

// A face of nothing but values. The logic may only ask each control of the
// template for what its kind holds (an edit's text, a check box's tick, a
// drop-down's items and choice, a read-only text's words); any other id
// fails the test.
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
    void SetListItems(int id, std::span<const std::string> items) override
    {
        Expect(id, res::ControlKind::DropDownList);
        lists_[id].assign(items.begin(), items.end());
        selections_[id] = -1;
    }
    int GetListSelection(int id) const override
    {
        Expect(id, res::ControlKind::DropDownList);
        const auto chosen = selections_.find(id);
        return chosen == selections_.end() ? -1 : chosen->second;
    }
    void SetListSelection(int id, int index) override
    {
        Expect(id, res::ControlKind::DropDownList);
        const auto items = lists_.find(id);
        EXPECT_TRUE(items != lists_.end() && index >= -1 && index < static_cast<int>(items->second.size())) << index;
        selections_[id] = index;
    }
    void SetNoteText(int id, const std::string& text) override
    {
        Expect(id, res::ControlKind::ReadOnlyText);
        texts_[id] = text;
    }
    void* OwnerWindow() const override { return const_cast<FakeFace*>(this); }

    // What the user sees of a drop-down and a read-only text.
    std::vector<std::string> ListItems(int id) const
    {
        const auto items = lists_.find(id);
        return items == lists_.end() ? std::vector<std::string>() : items->second;
    }
    std::string NoteText(int id) const
    {
        Expect(id, res::ControlKind::ReadOnlyText);
        const auto text = texts_.find(id);
        return text == texts_.end() ? std::string() : text->second;
    }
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
    std::map<int, std::vector<std::string>> lists_;
    std::map<int, int> selections_;
};

class LogicTest : public ::testing::Test {
public: // the shared checks of support/dialog_checks.hpp use them
    LogicTest()
    {
        logic.InitDialog(); // as each face does when its dialog is made
        face.onRedraw = [this] { redraws.push_back(Redraw{Image().m_bLoaded != 0, services.messages.size()}); };
    }

    // What the user does to the controls; the buttons run what the faces run.
    void Click(int id);
    void Tick(int id, bool ticked) { face.SetItemChecked(id, ticked); }
    // What each face does when the user chooses in a drop-down.
    void Choose(int id, int item)
    {
        face.SetListSelection(id, item);
        if (id == res::kIdReduction)
            logic.ChangeReduction();
        else
            logic.ChangeView();
    }
    std::vector<std::string> ListItems(int id) const { return face.ListItems(id); }
    int ListSelection(int id) const { return face.GetListSelection(id); }
    void SetItemText(int id, const std::string& text) { face.SetItemText(id, text); }
    std::string ItemText(int id) const { return face.GetItemText(id); }
    std::string WriteBmp(const std::string& name, const BmpSpec& spec) const;
    void BrowseBmp(const std::string& path);
    const ConversionRequest& Request() const { return logic.Request(); }
    const CDibImage& Image() const { return logic.Image(); }
    const void* Owner() const { return face.OwnerWindow(); }
    std::string NoteText() const { return face.NoteText(res::kIdViewNotes); }
    // What a face would paint: the logic's preview at its place, nothing
    // (0) elsewhere; pixels as 0xAARRGGBB.
    std::function<std::uint32_t(int, int)> Shot() const
    {
        const std::optional<ui::Rect> area = logic.PreviewArea();
        if (!area)
            return [](int, int) { return 0u; };
        return [area = *area, preview = logic.Preview(area->width, area->height)](int x, int y) {
            if (x < area.x || y < area.y || x >= area.Right() || y >= area.Bottom())
                return 0u;
            const ui::Rgba c = preview.At(x - area.x, y - area.y);
            return (std::uint32_t{c.alpha} << 24) | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) |
                   c.blue;
        };
    }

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
