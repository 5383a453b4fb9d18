// The real services behind the main window: system clock, the program's random generator,
// the game's own modal windows and window placement.
#include "DesktopServices.h"

#include "ModalWindows.h"
#include "SystemClock.h"
#include "WindowPlacement.h"

namespace grb {

DesktopServices::DesktopServices() {
    random_.Seed(SecondsSinceMidnight());
}

float DesktopServices::Clock() {
    return SecondsSinceMidnight();
}

void DesktopServices::PlaySound(std::string_view) {}

void DesktopServices::ShowMessage(const std::string& text) {
    grb::ShowMessage(text);
}

std::string DesktopServices::InputText(const std::string& prompt) {
    return grb::InputText(prompt);
}

void DesktopServices::PlaceOnTop(QWidget* window, bool topmost) {
    PlaceWindow(window, topmost ? HWND_TOPMOST : HWND_BOTTOM);
}

void DesktopServices::Shutdown() {}

}  // namespace grb
