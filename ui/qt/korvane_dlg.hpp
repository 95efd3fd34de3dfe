#pragma once
// CKorvaneDlg: the main dialog in Qt, built on template 102. It maps the
// dialog logic onto Qt: the template's widgets, the pickers and message boxes
// of its services, the About item, a dropped file, and the logic's preview
// rows painted with QPainter.

#include "ui/main_dialog_logic.hpp"
#include "ui/qt/dialog_template.hpp"
#include "ui/qt/dialog_units.hpp"
#include "ui/template_in_language.hpp"

#include <QDialog>
#include <QIcon>

#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QPaintEvent;

namespace korvane::qt {

class CKorvaneDlg : public QDialog, private ui::DialogFace {
    Q_OBJECT

public:
    // `services` answers the pickers and shows the messages; it must outlive
    // the dialog.
    explicit CKorvaneDlg(ui::DialogServices& services, QWidget* parent = nullptr);
    ~CKorvaneDlg() override;

    // The control with template id `id`, or nullptr.
    QWidget* Control(int id) const;
    const std::vector<TemplateControl>& Controls() const { return controls_; }
    // The template as shown, in the language in use when the dialog was made.
    const res::DialogTemplate& Template() const { return shown_.Get(); }
    ui::BaseUnits Units() const { return units_; }
    const ConversionRequest& Request() const { return logic_.Request(); }
    const CDibImage& Image() const { return logic_.Image(); }
    // The About item of the dialog's own context menu.
    QAction* AboutAction() const { return aboutAction_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnInitDialog();
    void OnBrowseBmp();
    void OnBrowseFolder();
    void OnChangeReduction();
    void OnConvert();
    void OnSelectView();
    void OnAbout();

    // ui::DialogFace
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    bool IsItemChecked(int id) const override;
    void SetItemChecked(int id, bool checked) override;
    void SetListItems(int id, std::span<const std::string> items) override;
    int GetListSelection(int id) const override;
    void SetListSelection(int id, int index) override;
    void SetNoteText(int id, const std::string& text) override;
    void* OwnerWindow() const override;
    void RedrawPreview() override;

    QIcon m_hIcon;
    ui::MainDialogLogic logic_;
    ui::TemplateInLanguage shown_{res::kMainDialog};
    ui::BaseUnits units_;
    std::vector<TemplateControl> controls_;
    QAction* aboutAction_ = nullptr;
};

} // namespace korvane::qt
