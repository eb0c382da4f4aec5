// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

namespace prov {

/// Provider of the order module's extra calculations. This base does nothing; it only carries the
/// text value that the record stores. A class registered as "TExtraCalcProvider" replaces it.
class TCustomExtraCalcProvider
{
public:
    virtual ~TCustomExtraCalcProvider() = default;
    virtual QString Text() const { return m_text; }
    virtual void SetText(const QString &text) { m_text = text; }
    /// Back to the state after creation.
    virtual void Reset() { m_text.clear(); }
    virtual void Assign(const TCustomExtraCalcProvider &source) { m_text = source.Text(); }

private:
    QString m_text;
};

/// An instance of the class registered as "TExtraCalcProvider" in
/// ClassRegistry<TCustomExtraCalcProvider>, else of the base.
std::unique_ptr<TCustomExtraCalcProvider> CreateExtraCalcProvider();

} // namespace prov
