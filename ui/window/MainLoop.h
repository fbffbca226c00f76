// SPDX-License-Identifier: GPL-3.0-or-later
// The program's life: the main window shown, the event loop run until "Quitter" or the last
// window closes, then the window destroyed (its workers stopped and waited for) before the
// application goes. The program and the tests that drive it as a process share this.
#pragma once

#include <functional>

class Form1;
class QApplication;

// `shown` is called once the window shows, before the event loop starts. Returns the loop's
// exit code.
int runMainWindow(QApplication& app, const std::function<void(Form1&)>& shown = {});
