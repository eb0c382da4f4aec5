// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <cstdint>
#include <random>

namespace prov {

/// The demo data's source of chance: the same seed gives the same numbers on every platform
/// (the standard fixes the Mersenne Twister's output; the library's distributions are avoided
/// because their results are not fixed).
class DemoRandom
{
public:
    explicit DemoRandom(std::uint32_t seed) : m_engine(seed) {}
    /// Stream \p stream of \p seed: independent sequences for work done side by side.
    DemoRandom(std::uint32_t seed, std::uint32_t stream)
    {
        std::seed_seq sequence{seed, stream};
        m_engine.seed(sequence);
    }

    /// 0 .. n-1; 0 for n <= 1.
    std::uint32_t next() { return m_engine(); }
    int below(int n) { return n <= 1 ? 0 : int((std::uint64_t(m_engine()) * std::uint64_t(n)) >> 32); }
    /// lowest .. highest, both included.
    int between(int lowest, int highest) { return lowest + below(highest - lowest + 1); }
    /// [0, 1)
    double unit() { return double(m_engine()) / 4294967296.0; }
    bool chance(double probability) { return unit() < probability; }
    /// A number of cents between \p lowest and \p highest as an amount.
    double amount(double lowest, double highest)
    {
        const int cents = between(int(lowest * 100 + 0.5), int(highest * 100 + 0.5));
        return cents / 100.0;
    }
    template <typename T>
    const T &pick(const QList<T> &list)
    {
        return list.at(below(int(list.size())));
    }

private:
    std::mt19937 m_engine;
};

} // namespace prov
