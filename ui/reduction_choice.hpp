#pragma once
// The 減色 choice as colour reduction: each item of the drop-down
// (res::texts::kReductionItems, in its order) as the --colors N it asks for. The
// dialog's drop-down and the web page's #colors read it from here alike.

#include "res/texts.hpp"

#include <cstddef>
#include <iterator>

namespace korvane::ui {

// None, 16 and 256 colours: 0 is no reduction, as ReductionRequest has it.
inline constexpr int kReductionColours[] = {0, 16, 256};
static_assert(std::size(kReductionColours) == std::size(res::texts::kReductionItems));

// The colours item `choice` asks for (counted from 0); no reduction for a
// choice that is no item.
constexpr int ReductionColoursOf(int choice)
{
    return choice >= 0 && choice < static_cast<int>(std::size(kReductionColours))
               ? kReductionColours[static_cast<std::size_t>(choice)]
               : 0;
}

// The item that asks for `colours`; the first (no reduction) when none does.
constexpr int ReductionChoiceOf(int colours)
{
    for (std::size_t i = 0; i < std::size(kReductionColours); ++i) {
        if (kReductionColours[i] == colours)
            return static_cast<int>(i);
    }
    return 0;
}

} // namespace korvane::ui
