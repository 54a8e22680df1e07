/*
 * Gives askPassword a default of no answer, for implementations without a prompt.
 */
#include "desk/questions.h"

namespace desk
{

Questions::~Questions() = default;

std::optional<QString> Questions::askPassword(const QString& text)
{
    (void)text;
    return std::nullopt;
}

} // namespace desk
