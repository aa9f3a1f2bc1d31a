// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform part of the number of files (and so connections) the process may hold open.
#include <cstdint>

namespace folioquest {

// Raises the process's limit on open files to the most it may have; returns the limit then in force,
// or 0 where the platform sets none.
std::uint64_t RaiseOpenFileLimit();

} // namespace folioquest
