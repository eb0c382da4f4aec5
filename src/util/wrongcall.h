// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/error.h"

namespace prov {

/// A call that cannot be right as given (an empty file name, an option given twice, options that
/// exclude each other): the command line ends it with exit code 2, as it does an unknown option.
class WrongCall : public Error
{
public:
    using Error::Error;
};

} // namespace prov
