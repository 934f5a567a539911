#pragma once
#include <array>
#include <utility>

#include "General/UtilAdapter.h"

// What kind of design record an id names.
enum class IDType : int {
    Null = 0,
    Ticket = 1,
    Upgrade = 2,
};

template <>
struct EnumNames<IDType> {
    static constexpr std::array<std::pair<IDType, const char*>, 3> values{{
        {IDType::Null, "Null"},
        {IDType::Ticket, "Ticket"},
        {IDType::Upgrade, "Upgrade"},
    }};
};
