// An empty caption on Windows: the window's own text, set empty after Qt has set its title.
#include "WindowCaption.h"

#include <windows.h>

#include <QWidget>

namespace grb {

void ClearWindowCaption(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    SetWindowTextW(reinterpret_cast<HWND>(window->winId()), L"");
}

}  // namespace grb
