#pragma once
#include <array>
#include <utility>

#include "General/UtilAdapter.h"

// How one bought unit of an upgrade changes its target value.
enum class MathOperator : int {
    Null = 0,
    Mult = 1,
    Plus = 2,
};

template <>
struct EnumNames<MathOperator> {
    static constexpr std::array<std::pair<MathOperator, const char*>, 3> values{{
        {MathOperator::Null, "Null"},
        {MathOperator::Mult, "Mult"},
        {MathOperator::Plus, "Plus"},
    }};
};
