#pragma once
#include <array>
#include <utility>

#include "General/EnumNames.h"

// How one bought unit of an upgrade changes its target value.
enum class MathOperator : int {
    Null = 0,
    Mult = 1,
    Plus = 2,
};

template <>
struct EnumNames<MathOperator> {
    static constexpr EnumName<MathOperator> entries[] = {
        {MathOperator::Null, "Null"},
        {MathOperator::Mult, "Mult"},
        {MathOperator::Plus, "Plus"},
    };
};
