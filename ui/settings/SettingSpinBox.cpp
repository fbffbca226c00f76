// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingSpinBox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// More digits than any range of a setting needs, and fewer than overflow a long long.
constexpr int kMaxDigits = 12;

std::optional<long long> numberOf(const QString& text)
{
    const QString t = text.trimmed();
    const int digitsFrom = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (t.size() <= digitsFrom || t.size() - digitsFrom > kMaxDigits)
        return std::nullopt;
    for (int i = digitsFrom; i < t.size(); ++i)
        if (!t[i].isDigit() || t[i].unicode() > '9')
            return std::nullopt;
    return t.toLongLong();
}

} // namespace

SettingSpinBox::SettingSpinBox(const analysis::chain::IntSetting& setting, QWidget* parent)
    : QSpinBox(parent), setting_(setting)
{
    setRange(setting.range.lo, setting.range.hi);
    setSingleStep(setting.oddOnly ? 2 : 1);
    connect(lineEdit(), &QLineEdit::textChanged, this, &SettingSpinBox::typedChanged);
    // A value set by the program changes the line without its signal.
    connect(this, &QSpinBox::valueChanged, this, &SettingSpinBox::typedChanged);
}

std::optional<long long> SettingSpinBox::typedNumber() const
{
    return numberOf(lineEdit()->text());
}

SettingSpinBox::Typed SettingSpinBox::typedOf(const QString& text) const
{
    const std::optional<long long> v = numberOf(text);
    if (!v)
        return Typed::Empty;
    if (!setting_.range.contains(*v))
        return Typed::OutOfRange;
    if (setting_.oddOnly && *v % 2 == 0)
        return Typed::NotOdd;
    return Typed::Fine;
}

SettingSpinBox::Typed SettingSpinBox::typed() const
{
    return typedOf(lineEdit()->text());
}

QValidator::State SettingSpinBox::validate(QString& input, int&) const
{
    const QString t = input.trimmed();
    if (t.isEmpty() || (t == QLatin1String("-") && setting_.range.lo < 0))
        return QValidator::Intermediate;
    if (!numberOf(t) || (t.startsWith(QLatin1Char('-')) && setting_.range.lo >= 0))
        return QValidator::Invalid;
    // Kept as typed: a number the setting refuses is told about, not changed.
    return typedOf(t) == Typed::Fine ? QValidator::Acceptable : QValidator::Intermediate;
}

void SettingSpinBox::fixup(QString&) const {}

void SettingSpinBox::focusOutEvent(QFocusEvent* event)
{
    if (typed() == Typed::Fine)
        return QSpinBox::focusOutEvent(event);
    // The spin box would put its last value back: the line keeps what was typed instead.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
}

void SettingSpinBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && typed() != Typed::Fine) {
        // Neither corrected nor passed on to the dialog's default button.
        event->accept();
        emit typedChanged();
        return;
    }
    QSpinBox::keyPressEvent(event);
}
