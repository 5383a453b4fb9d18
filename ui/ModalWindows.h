// The game's own message and input windows, and the procedures that show them.
#pragma once

#include <QDialog>
#include <QLabel>
#include <string>

class QFrame;
class QLineEdit;

namespace grb {

// A label that acts as a button when clicked.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Common ground of the two windows: borderless, white, modal, centred on the screen, lifted
// above every other window right after it appears.
class ModalWindow : public QDialog {
    Q_OBJECT
public:
    explicit ModalWindow(QSize size, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The etched frame that fills the window, reaching above its top edge.
    QFrame* frame() const { return frame_; }
    ClickLabel* MakeButton(const QString& richText, QRect geometry);
    virtual void Confirm() { accept(); }
    virtual void OnFirstTick() {}

private:
    QFrame* frame_;
};

// frmFormDialog: shows strOutputText and waits for OK.
class frmFormDialog : public ModalWindow {
    Q_OBJECT
public:
    explicit frmFormDialog(QWidget* parent = nullptr);
    QLabel* LabelOutput;
    ClickLabel* Label3;
};

// frmFormInput: shows strInputPrompt and reads one line into strInputText.
class frmFormInput : public ModalWindow {
    Q_OBJECT
public:
    explicit frmFormInput(QWidget* parent = nullptr);
    QLabel* LabelInput;
    QLineEdit* TextInput;
    ClickLabel* Label3;

protected:
    void Confirm() override;
    void OnFirstTick() override;
};

// Runs a dialog to its end as QDialog::exec does and returns its result. Over a full-screen
// window on a Wayland desktop, whose compositor may give a window opened over it no keyboard
// (sway gives none), the dialog is shown without Qt's modality instead: the window behind takes
// no input of its own meanwhile, and the keys it gets are handed to the dialog.
int ExecModal(QDialog& dialog);

// Shows the text in the message window; returns when the user has confirmed it.
void ShowMessage(const std::string& text);
// Shows the prompt in the input window; returns the last confirmed input.
std::string InputText(const std::string& prompt);

}  // namespace grb
