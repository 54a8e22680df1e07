// Work that may take a while (a question to the office's server), run under the window's wait
// notice.
#pragma once

#include <functional>

namespace desk
{

// Runs the step it is given, while the clerk is told to wait.
using Busy = std::function<void(const std::function<void()>& step)>;

// Runs `step` under `whileBusy`, or at once when there is none.
inline void runBusy(const Busy& whileBusy, const std::function<void()>& step)
{
    if (whileBusy)
        whileBusy(step);
    else
        step();
}

} // namespace desk
