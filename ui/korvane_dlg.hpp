#pragma once
// CKorvaneDlg: the main dialog, built on template 102. It holds the conversion
// request and the image last accepted by the browse button, lets the user
// pick the BMP and the output folder, previews the accepted image and runs the
// converters.

#include "convert/request.hpp"
#include "image/dib_image.hpp"
#include "ui/dialog_template.hpp"
#include "ui/dialog_units.hpp"

#include <QDialog>
#include <QIcon>

#include <vector>

class QAction;
class QKeyEvent;
class QPainter;
class QPaintEvent;

namespace korvane {

namespace ui {
class DialogServices;
}

class CKorvaneDlg : public QDialog {
    Q_OBJECT

public:
    // `services` answers the pickers and shows the messages; it must outlive
    // the dialog.
    explicit CKorvaneDlg(ui::DialogServices& services, QWidget* parent = nullptr);
    ~CKorvaneDlg() override;

    // The control with template id `id`, or nullptr.
    QWidget* Control(int id) const;
    const std::vector<ui::TemplateControl>& Controls() const { return controls_; }
    ui::BaseUnits Units() const { return units_; }
    const ConversionRequest& Request() const { return m_request; }
    const CDibImage& Image() const { return m_image; }
    // The About item of the dialog's own context menu; nullptr on Windows,
    // where the item sits in the window's system menu.
    QAction* AboutAction() const { return aboutAction_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    enum class Exchange { ToMembers, ToControls };

    void OnInitDialog();
    void DoDataExchange(Exchange direction);
    void OnBrowseBmp();
    void OnBrowseFolder();
    void OnConvert();
    void OnAbout();
    void DrawPreview(QPainter& painter) const;
    void ShowMessage(const QString& text);

    ui::DialogServices& services_;
    QIcon m_hIcon;
    ConversionRequest m_request;
    CDibImage m_image;
    ui::BaseUnits units_;
    std::vector<ui::TemplateControl> controls_;
    QAction* aboutAction_ = nullptr;
};

} // namespace korvane
