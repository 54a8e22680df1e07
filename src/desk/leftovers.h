// What a crash of this or another copy of the program leaves in the settings folder, removed at
// start.
#pragma once

#include <QString>

namespace desk
{

// Removes from `settingsDir` the temporaries of the settings, the draft and the queue of pending
// records that no writer holds any more, and a settings lock that no running copy holds. Nothing
// when `settingsDir` is empty.
void removeLeftovers(const QString& settingsDir);

} // namespace desk
