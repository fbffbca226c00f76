// SPDX-License-Identifier: GPL-3.0-or-later
// A spin box for one whole-number setting of the chain that keeps what the user types: a value
// outside the setting's range, or an even one where only odd values are allowed, stays in the
// box as typed and is reported (typedChanged) instead of being stepped or clamped; leaving the
// box or pressing Enter does not change it either. The arrows and the wheel step from the last
// accepted value.
#pragma once

#include <QSpinBox>

#include <optional>

#include "analysis/chain/ChainParamsLimits.h"

class SettingSpinBox : public QSpinBox {
    Q_OBJECT
public:
    enum class Typed { Fine, Empty, OutOfRange, NotOdd };

    SettingSpinBox(const analysis::chain::IntSetting& setting, QWidget* parent = nullptr);

    const analysis::chain::IntSetting& setting() const { return setting_; }
    // What the box holds now, as typed.
    Typed typed() const;
    // The number typed, when it is one.
    std::optional<long long> typedNumber() const;

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void typedChanged();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Typed typedOf(const QString& text) const;

    analysis::chain::IntSetting setting_;
};
