// SPDX-License-Identifier: GPL-3.0-or-later
// The menu-bar items of the main window's four menus, by identifier 1-4 (file, processing,
// help, language). The window registers them as it builds its menus; the language switcher
// finds them again to write their titles.
#pragma once

#include <QAction>
#include <QMenuBar>
#include <QPointer>

#include <array>
#include <cstddef>

class MenuBarItems {
public:
    void add(int id, QAction* item) { items_[static_cast<std::size_t>(id)] = item; }

    // The item with that identifier, or null when the menu bar no longer holds it.
    QAction* find(const QMenuBar* bar, int id) const
    {
        if (id < 1 || id > 4)
            return nullptr;
        QAction* item = items_[static_cast<std::size_t>(id)];
        return item && bar->actions().contains(item) ? item : nullptr;
    }

private:
    std::array<QPointer<QAction>, 5> items_{};
};
