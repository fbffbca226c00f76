// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "ui/window/MainLoop.h"

#ifndef GRANIVA_VERSION
#define GRANIVA_VERSION "unknown"
#endif

int main(int argc, char** argv)
{
    // Answered before QApplication, which would need a display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("graniva %s\n", GRANIVA_VERSION);
            return 0;
        }
    QApplication app(argc, argv);
    return runMainWindow(app);
}
