#pragma once
#include <array>
#include <utility>

#include "General/EnumNames.h"

// What kind of design record an id names.
enum class IDType : int {
    Null = 0,
    Ticket = 1,
    Upgrade = 2,
};

template <>
struct EnumNames<IDType> {
    static constexpr EnumName<IDType> entries[] = {
        {IDType::Null, "Null"},
        {IDType::Ticket, "Ticket"},
        {IDType::Upgrade, "Upgrade"},
    };
};
