// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/base/ModalDialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <vector>

// Defined out of line so that the class's virtual table has one home.
ModalDialogs::~ModalDialogs() = default;

namespace {

class ToolkitDialogs final : public ModalDialogs {
public:
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }

    QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }

    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }

    int warning(QWidget* parent, const QString& caption, const QString& text,
                const QStringList& buttons, int defaultButton, int escapeButton) override
    {
        // Buttons are added in the order of their labels and kept in that order, so the clicked
        // pointer can be turned back into an index.
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
        std::vector<QPushButton*> added;
        for (const QString& label : buttons)
            added.push_back(box.addButton(label, QMessageBox::ActionRole));
        // An index out of range, such as -1, sets no button and leaves the choice to Qt.
        const auto valid = [&](int i) { return i >= 0 && i < static_cast<int>(added.size()); };
        if (valid(defaultButton))
            box.setDefaultButton(added[static_cast<size_t>(defaultButton)]);
        if (valid(escapeButton))
            box.setEscapeButton(added[static_cast<size_t>(escapeButton)]);
        box.exec();
        // Escape counts as a click on the escape button, so this loop normally finds that case
        // too.
        for (size_t i = 0; i < added.size(); ++i)
            if (box.clickedButton() == added[i])
                return static_cast<int>(i);
        // Reached when none of the added buttons was clicked, for instance with an empty list,
        // where Qt supplies its own OK button.
        return escapeButton;
    }

    bool setupPrinter(QPrinter& printer, QWidget* parent) override
    {
        // The dialog works on the caller's printer, so the accepted settings are found there
        // afterwards.
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

} // namespace

ModalDialogs& realModalDialogs()
{
    // Built on the first call and shared until the program ends; callers must not delete it.
    static ToolkitDialogs dialogs;
    return dialogs;
}
